// pf/ui/src/pagewriter/xpath_walk.h - the segments of a path's records, for the writers
#pragma once

#include "qvui/pagewriter/xdriver.h"
#include "win/gdi.h"

namespace Qvpf {

/// Calls \p v.move(p), \p v.line(p), \p v.bezier(c1, c2, end) per segment, then \p v.close()
/// after a record (the third of a Bézier) with the close bit, then \p v.done(). Records of another
/// type are skipped; a Bézier without its two followers ends the walk.
template <class Visitor>
void WalkPath(XPath path, Visitor& v) {
  for (size_t i = 0; i < path.size(); ++i) {
    const XPathPoint* last = &path[i];
    switch (path[i].type & ~PT_CLOSEFIGURE) {
      case PT_MOVETO: v.move(path[i]); break;
      case PT_LINETO: v.line(path[i]); break;
      case PT_BEZIERTO:
        if (path.size() - i < 3) return;
        v.bezier(path[i], path[i + 1], path[i + 2]);
        i += 2;
        last = &path[i];
        break;
      default: continue;
    }
    if (last->type & PT_CLOSEFIGURE) v.close();
    v.done();
  }
}

}  // namespace Qvpf
