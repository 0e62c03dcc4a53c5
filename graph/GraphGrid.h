#pragma once

namespace zr7 {

class GraphBitmap;

// Clears the picture to the background and sets the drawing state that the
// grid and the plots assume: pen width 1 in copy mode, filling on with the
// background colour, label text grey.
void ClearGraph(GraphBitmap& graph);

// ClearGraph, then the scale grid: a vertical line one pixel left of every
// TG (major every fifth, labelled with the TG number) and a horizontal line
// for every mV of generator level (major every fifth, labelled), horizontal
// lines drawn over vertical ones.
void DrawGraphGrid(GraphBitmap& graph);

// Copies the whole picture to the screen.
void ShowGraph(GraphBitmap& graph);

}  // namespace zr7
