// pf/render/xl/include/qvrender/form_file.h - the form file a form-registration job writes
#pragma once

#include "qvrender/render_pdev.h"

/// Opens the job's form file as its output (sink 3). 0, or -1.
int OutOpenFormFile(Qvpf::RenderPDev* pdev);
