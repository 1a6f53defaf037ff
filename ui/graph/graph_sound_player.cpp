/*
 * Turns a finished graph into sound: a sweep over the whole curve on request, and a short tone for
 * each point reached while walking it. A finished graph is kept with a pitch profile computed on
 * first need, and both are dropped when the next graph starts. Sweep and step tones share one
 * output, so a flag records whether the sound last asked for was a sweep. The device may still be
 * unknown when a sound is requested, so its absence can be reported at once, by signal or after a
 * timeout.
 */
#include "ui/graph/graph_sound_player.h"

#include "ui/graph/sound_output.h"
#include "window/graph/graph_sound.h"

#include <QAction>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

constexpr const char* kNoDevice = "Звуковое устройство не найдено";
// A sound server that takes the connection and never answers leaves the look for a device
// without an answer: the sweep asked for meanwhile is given up as unheard after this long.
constexpr int kAnswerMilliseconds = 3000;

} // namespace

GraphSoundPlayer::GraphSoundPlayer(QObject& parent, std::function<void(const std::string&)> note)
    : QObject(&parent), m_note(std::move(note)), m_output(new SoundOutput(this)),
      m_listen(new QAction(QStringLiteral("Прослушать график"), this)),
      m_stepSound(new QAction(QStringLiteral("Звук при обходе графика"), this)) {
    m_listen->setObjectName(QStringLiteral("listenToGraph"));
    m_listen->setShortcut(QKeySequence(Qt::Key_P));
    // P is the surface's own key, taken by its readout while it has the focus
    m_listen->setShortcutContext(Qt::WidgetShortcut);
    m_listen->setEnabled(false);
    m_stepSound->setObjectName(QStringLiteral("stepSound"));
    m_stepSound->setCheckable(true);
    connect(m_listen, &QAction::triggered, this, &GraphSoundPlayer::listen);
    connect(m_stepSound, &QAction::triggered, this, [this](bool checked) {
        m_stepSoundChosen = true;
        if (checked && m_output->device() == SoundOutput::Device::Missing)
            tellNoDevice();
    });
    // on at start only with a device to hear it on
    connect(m_output, &SoundOutput::deviceKnown, this, [this](bool found) {
        // setChecked does not emit triggered, so this default is not taken for the user's choice,
        // which a late answer must not override.
        if (!m_stepSoundChosen)
            m_stepSound->setChecked(found);
    });
    connect(m_output, &SoundOutput::noDevice, this, [this] {
        // Only a requested sweep earns the note; a step tone without a device stays quiet.
        // Clearing the flag afterwards keeps the timer in listen from repeating it.
        if (m_sweeping)
            tellNoDevice();
        m_sweeping = false;
    });
}

GraphSoundPlayer::~GraphSoundPlayer() = default;

void GraphSoundPlayer::graphStarted() {
    silence();
    m_graph.reset();
    m_profile.reset();
    m_listen->setEnabled(false);
}

void GraphSoundPlayer::graphFinished(const GraphResult& graph) {
    silence();
    m_profile.reset();
    if (graph.stopped || graph.gridSize == 0) {
        m_graph.reset();
        m_listen->setEnabled(false);
        return;
    }
    m_graph = graph;
    m_listen->setEnabled(true);
}

// Needs a graph in m_graph; both callers check that first.
const SweepProfile& GraphSoundPlayer::profile() {
    if (!m_profile)
        m_profile = sweepProfileOf(*m_graph);
    return *m_profile;
}

// The flag outlasts a sweep that ends by itself, so the output is asked too.
bool GraphSoundPlayer::sweepPlaying() const {
    return m_sweeping && m_output->playing();
}

void GraphSoundPlayer::listen() {
    if (sweepPlaying()) {
        silence();
        return;
    }
    if (!m_graph)
        return;
    if (m_output->device() == SoundOutput::Device::Missing) {
        tellNoDevice();
        return;
    }
    m_sweeping = true;
    m_output->play(sweepSamples(sweepOf(profile())));
    if (m_output->device() == SoundOutput::Device::Unknown)
        QTimer::singleShot(kAnswerMilliseconds, this, [this] {
            if (m_sweeping && m_output->device() == SoundOutput::Device::Unknown) {
                silence();
                tellNoDevice();
            }
        });
}

bool GraphSoundPlayer::silence() {
    // Read before stop, so the caller learns whether a sweep or tone was cut off.
    const bool playing = m_output->playing();
    m_sweeping = false;
    m_output->stop();
    return playing;
}

void GraphSoundPlayer::stepReached(float k) {
    if (!m_graph || !m_stepSound->isChecked() || m_output->device() == SoundOutput::Device::Missing)
        return;
    const SweepProfile& p = profile();
    const float value = m_graph->valueAt(k);
    // Stays empty for an infinite or NaN value, which has no place on the pitch scale.
    std::optional<double> frequency;
    if (std::isfinite(value))
        frequency = PitchScale{p.low, p.high}.frequency(value);
    // With the flag cleared, P during a step tone starts the sweep instead of just stopping the
    // sound.
    m_sweeping = false;
    m_output->play(stepToneSamples(frequency, panOfPoint(k, m_graph->n)));
}

void GraphSoundPlayer::tellNoDevice() {
    m_note(kNoDevice);
}
