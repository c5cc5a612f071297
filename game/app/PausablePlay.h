#pragma once

// The part of a match or a training that stops its own clock while the pause menu is up. The
// application calls pause when it brings the menu up over the play and resume when the player
// closes the menu to play on; a quit from the menu ends the play without a resume.
class PausablePlay {
public:
    virtual ~PausablePlay() = default;
    virtual void pause() = 0;
    virtual void resume() = 0;
};
