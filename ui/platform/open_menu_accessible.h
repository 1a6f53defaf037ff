#pragma once

// Qt leaves popup windows out of the accessibility tree, so a screen reader walking it never
// finds an open context menu. This installs, once, the accessible interfaces that list a
// widget's open context menu as its last child: for the drawing surface (the graph's menu) and
// for the window's client area, where the result field's menu opens. Each opening lists items
// of its own, nothing of a closed menu stays, and an item pressed through the tree closes its
// menu as a click does. Call it before anything asks for those widgets' interfaces, which Qt
// keeps once made.
void installOpenMenuAccessibility();
