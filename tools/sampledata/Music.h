#pragma once

class ZipWriter;

// The music: "0.mp3" for the menus and "1.mp3".."4.mp3" for the title, the main menu and the
// matches, each a tune of its own (melody, bass and drums) about 45 s long that loops without
// a seam. Synthesised here and encoded as MP3 (mono, 22050 Hz, 64 kbps). Returns false, with
// a line on stderr, when the encoder refuses.
bool addMusic(ZipWriter& archive);
