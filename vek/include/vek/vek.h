// vek/include/vek/vek.h - the framework of the image-processing library in one include
#pragma once

#include "vek/vek_buffer.h"
#include "vek/vek_container.h"
#include "vek/vek_descriptor.h"
#include "vek/vek_engine.h"
#include "vek/vek_header.h"
#include "vek/vek_manager.h"
#include "vek/vek_object.h"
#include "vek/vek_status.h"
#include "vek/vek_workflow.h"
