#pragma once

class SceneBuilder;

// The pictures of the first screens, drawn in full (320 x 240).

// The device maker's wordmark beside a handheld, sliding in and fading out (75 frames).
void buildDeviceLogo(SceneBuilder& b);
// A framed "WARNING" with health advice; only its first key is ever shown.
void buildWarning(SceneBuilder& b);
// A ball drops and bounces, "RALLUX" pops in at frame 80 with the jingle (120 frames).
void buildGameLogo(SceneBuilder& b);
// "LOADING", a bar and the percentage, keyed at every whole frame 0..100 (it is seeked there).
void buildLoading(SceneBuilder& b);
// The table under lights, a ball with its streak, "Rallux" and a blinking "PRESS RETURN".
void buildTitle(SceneBuilder& b);
