#pragma once

class ZipWriter;

// The tournament figures' motions, one file per motion for all six builds: stances, idle,
// serve, swings, lunges, side-steps, the point and match events (six variants each) and the
// character select's loop and flourishes. Every file is relative (turns after the rest turn,
// offsets added to the rest place) and drives every node of the figures' skeleton that any
// motion moves, so no motion inherits a pose from the one before.
void addCharacterMotions(ZipWriter& zip);
