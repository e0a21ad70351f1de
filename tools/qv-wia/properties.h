// tools/qv-wia/properties.h - "qv-wia properties": the sample scanner's property sheet
#pragma once

/// Runs "qv-wia properties ..." (argv[1] is "properties"). \returns the exit code.
int runProperties(int argc, char** argv);
