#pragma once

class ZipWriter;

// The game's 52 node animations: the characters' motions (shared by all six models, bound by
// the node names "body", "swing" and "arm"), the selection, event and camera motions (the event
// cameras' from EventCameras.h), and the serve blocks' and the cannon's. All are relative to the bound nodes' rest poses, so one motion fits
// every build of figure.
void addAnimations(ZipWriter& zip);
