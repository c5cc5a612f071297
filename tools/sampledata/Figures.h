#pragma once

class ZipWriter;

// The six tournament figures "ch00_a.nxf" .. "ch05_a.nxf", all on the skeleton of
// FigureSkeleton.h in the builds and colours of CharacterLooks.h, each with its texture list
// "chNN.ifl" of two atlases (the costume and the alternate one).
void addFigures(ZipWriter& zip);
