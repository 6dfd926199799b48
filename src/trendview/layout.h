#pragma once
// The layout of the current slot's trend window (CurFileNo): the scale panels
// of the shown group, and the whole window fitted to its size.
namespace trendview {

// Shows min(channels of the group, ScalesSetting) scale panels with their
// selectors, hides the others and moves the plot after the last one. Does not
// redraw.
void subScaleArrange();

// Lays out a horizontal / vertical window, rescales the pen bands to the new
// plot, reads the points again and redraws.
void subTrendResize();
void subTrendResize_Ver();

}  // namespace trendview
