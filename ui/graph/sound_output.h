#pragma once

#include <QObject>

#include <cstdint>
#include <vector>

class QThread;

// Plays samples (16-bit stereo at kSampleRate) on the default sound device. The device and
// every sound live on a thread of their own, so that a sound server that is missing, slow or
// hung never holds the window: each call here returns at once, and what the thread finds comes
// back as signals.
class SoundOutput : public QObject {
    Q_OBJECT
public:
    enum class Device { Unknown, Found, Missing };

    explicit SoundOutput(QObject* parent = nullptr);
    ~SoundOutput() override;

    // What the first look for a device found; Unknown until it has answered.
    Device device() const { return m_device; }
    // A sound has been asked for and has neither ended nor been stopped.
    bool playing() const { return m_playing; }
    // Plays `samples` in place of whatever plays.
    void play(std::vector<std::int16_t> samples);
    void stop();

signals:
    // The first look for a device has answered.
    void deviceKnown(bool found);
    // A sound could not play: there is no device.
    void noDevice();

private:
    class Worker;
    QThread* m_thread;
    Worker* m_worker;
    Device m_device = Device::Unknown;
    bool m_playing = false;
    quint64 m_sound = 0; // the last sound asked for
};
