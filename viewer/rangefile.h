#pragma once

// The range file "ranges.txt": one line passed over, then one read each for
// xmax, ymin and ymax. A read that finds an empty value leaves its variable as
// it was. Any failure ends the viewer through viewerfailure before the caller
// draws anything.
void readranges(float& xmax, float& ymin, float& ymax);
