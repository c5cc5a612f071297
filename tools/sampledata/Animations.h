#pragma once

class ZipWriter;

// The game's 52 node animations: the characters' motions (CharacterMotions.h), the event
// cameras' (EventCameras.h) and the serve blocks' and the cannon's. All are relative to the bound nodes' rest
// poses, so one motion fits every build of figure.
void addAnimations(ZipWriter& zip);
