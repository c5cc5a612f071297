/*
 * Draws the volume page and plays a test sound on its keys. load fetches the page through the
 * shared page functions and then the optional sound; draw and onKey do nothing while the printer
 * or the sound they need is missing. open and close deal with the mixer's output, not with what
 * load holds.
 */
#include "game/screens/VolumeIndicator.h"

#include "platform/AudioMixer.h"
#include "platform/AudioSample.h"
#include "platform/EngineCore.h"
#include "platform/Platform.h"

namespace {
const char* const kPictureFiles[3] = {"blank.tga", "volumeslide.tga", "arrow.tga"};

// The keys that change the level or confirm it.
bool playsTestSound(ControlCode code) {
    // Return to Space is a range test, so it depends on the order of the control codes.
    return code == kControlLeft || code == kControlRight || (code >= kControlReturn && code <= kControlSpace);
}
}  // namespace

VolumeIndicator::~VolumeIndicator() {
    // Only the registered indicator takes itself out; another one set since then stays.
    if (EngineCore::volumeIndicator() == this) EngineCore::setVolumeIndicator(nullptr);
    VolumeIndicator::unload();
}

PageParts VolumeIndicator::parts() {
    return PageParts{kPictureFiles, m_pictures, 3, &m_font, &m_printer, "volume.loc", m_texts, kPageLanguages};
}

bool VolumeIndicator::load() {
    unload();
    if (!loadPage(parts())) return false;
    m_testSound = AudioSample::loadWav("fx.wav");   // optional: the page works without it
    return true;
}

void VolumeIndicator::unload() {
    delete m_testSound;   // stops it on every channel first
    m_testSound = nullptr;
    m_testChannel = 0;
    unloadPage(parts());
}

void VolumeIndicator::open(std::int32_t) {
    // Read before the device goes to full, so that the old level can be put back last.
    const std::uint32_t kept = Platform::waveVolume();
    Platform::setWaveVolume(0xFFFF);
    const AudioFormat format = AudioMixer::format();
    AudioMixer::setFormat(&format, 16, 0);
    Platform::setWaveVolume(kept);
}

void VolumeIndicator::close(bool, std::int32_t) {
    AudioMixer::stopAll();
    AudioMixer::suspend();
}

void VolumeIndicator::draw(std::int32_t level, std::int32_t language) {
    if (m_printer == nullptr) return;
    drawLevelPage(m_pictures, m_printer, pageText(m_texts, kPageLanguages, pageLanguage(language)), arrowX(level));
}

void VolumeIndicator::onKey(ControlCode code, bool down) {
    if (!down || !playsTestSound(code) || m_testSound == nullptr) return;
    if (AudioMixer::isPlaying(m_testChannel)) return;
    m_testChannel = AudioMixer::play(m_testSound);
}
