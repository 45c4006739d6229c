#pragma once

// The last step of drawgraph: tick marks every 5 units along the x axis and
// every unit along the y axis, both counted from 0 up to the range value cut
// to a whole number, each with its value written beside it.

// yspan is ymax - ymin as the same draw computed it, at double precision.
void drawticks(const float& xmax, const float& ymin, const float& ymax, const double& yspan);
