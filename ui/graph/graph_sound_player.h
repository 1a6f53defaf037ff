#pragma once

#include "graph/draw_graph.h"
#include "window/graph/sweep_profile.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QAction;
class SoundOutput;

// The graph heard: «Прослушать график» plays the sweep of the last graph (P while the surface
// has the focus; P again or Esc stops it), and while «Звук при обходе графика» is checked each
// step of the keys' walk plays its point's tone. Without a sound device the commands say so in
// the readout; nothing waits for one.
class GraphSoundPlayer : public QObject {
    Q_OBJECT
public:
    // `note` writes a text in the readout's point line, told to a screen reader.
    GraphSoundPlayer(QObject& parent, std::function<void(const std::string&)> note);
    ~GraphSoundPlayer() override;

    // A new graph silences the last one's sound and forgets it.
    void graphStarted();
    void graphFinished(const GraphResult& graph);

    // The sweep, or silence when it plays.
    void listen();
    // Stops whatever plays; true when something did.
    bool silence();
    // A step of the walk reached the grid value k.
    void stepReached(float k);

    bool sweepPlaying() const;
    QAction& listenAction() const { return *m_listen; }
    QAction& stepSoundAction() const { return *m_stepSound; }
    SoundOutput& output() const { return *m_output; }

private:
    const SweepProfile& profile();
    void tellNoDevice();

    std::function<void(const std::string&)> m_note;
    SoundOutput* m_output;
    QAction* m_listen;
    QAction* m_stepSound;
    std::optional<GraphResult> m_graph;
    std::optional<SweepProfile> m_profile; // made on first need, once a graph
    bool m_sweeping = false;
    bool m_stepSoundChosen = false; // the user has set the item: the device no longer decides
};
