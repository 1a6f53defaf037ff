#include "ui/graph/sound_output.h"

#include "window/graph/graph_sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr int kDrainMilliseconds = 500;
constexpr int kBufferFrames = kSampleRate / 5;

} // namespace

// The sound thread's side: the device and the one sink that plays.
class SoundOutput::Worker : public QObject {
    Q_OBJECT
public:
    // The default device, or none: asked anew for each sound, so that a server started after
    // the program is found.
    static QAudioDevice device() { return QMediaDevices::defaultAudioOutput(); }

    void probe() { emit probed(!device().isNull()); }

    // What the window asks for last: samples to play, or none for silence. The window leaves
    // it here and wakes the thread by name; only the latest request is carried out.
    struct Request {
        QByteArray samples;
        quint64 sound = 0;
    };
    void ask(Request request) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_request = std::move(request);
    }
    Q_INVOKABLE void takeRequest() {
        std::optional<Request> request;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            request.swap(m_request);
        }
        if (!request)
            return;
        if (request->samples.isEmpty())
            halt();
        else
            play(request->samples, request->sound);
    }

    void play(const QByteArray& samples, quint64 sound) {
        halt();
        const QAudioDevice output = device();
        if (output.isNull()) {
            emit failed(sound);
            return;
        }
        QAudioFormat format;
        format.setSampleRate(kSampleRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(samples);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(output, format);
        QAudioSink* sink = m_sink.get();
        // room enough that a busy machine's late turn of this thread leaves no gap
        sink->setBufferSize(kBufferFrames * 4);
        connect(sink, &QAudioSink::stateChanged, this, [this, sink, sound](QAudio::State state) {
            if (sink != m_sink.get())
                return;
            // idle: every sample has been handed to the device
            if (state == QAudio::IdleState || state == QAudio::StoppedState) {
                const bool error =
                    sink->error() != QAudio::NoError && sink->error() != QAudio::UnderrunError;
                emit ended(sound);
                if (error)
                    emit failed(sound);
                // the device's own buffer still sounds for a moment after the last sample
                // was handed over; the sink is closed after it, never inside its own signal
                QTimer::singleShot(kDrainMilliseconds, this, [this, sink] {
                    if (sink == m_sink.get())
                        halt();
                });
            }
        });
        sink->start(m_buffer.get());
        if (sink->error() == QAudio::OpenError) {
            halt();
            emit failed(sound);
        }
    }

    void halt() {
        if (m_sink) {
            std::unique_ptr<QAudioSink> sink = std::move(m_sink);
            sink->disconnect(this);
            sink->stop();
        }
        m_buffer.reset();
    }

    ~Worker() override {
        halt();
        // the window may have left a request after the thread's last turn
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_request.reset();
    }

signals:
    void probed(bool found);
    void ended(quint64 sound);
    void failed(quint64 sound);

private:
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
    std::mutex m_mutex;
    std::optional<Request> m_request;
};

SoundOutput::SoundOutput(QObject* parent)
    : QObject(parent), m_thread(new QThread), m_worker(new Worker) {
    m_thread->setObjectName(QStringLiteral("sound"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &Worker::probed, this, [this](bool found) {
        m_device = found ? Device::Found : Device::Missing;
        emit deviceKnown(found);
    });
    connect(m_worker, &Worker::ended, this, [this](quint64 sound) {
        if (sound == m_sound)
            m_playing = false;
    });
    connect(m_worker, &Worker::failed, this, [this](quint64 sound) {
        if (sound != m_sound)
            return;
        m_playing = false;
        emit noDevice();
    });
    // the first look for a device, on the sound thread as it starts
    connect(m_thread, &QThread::started, m_worker, &Worker::probe);
    m_thread->start();
}

SoundOutput::~SoundOutput() {
    stop();
    m_thread->quit();
    // A thread held by a hung sound server is left to the program's end rather than waited
    // for: the window closes at once all the same.
    if (m_thread->wait(QDeadlineTimer(500)))
        delete m_thread;
}

void SoundOutput::play(std::vector<std::int16_t> samples) {
    QByteArray bytes(reinterpret_cast<const char*>(samples.data()),
                     qsizetype(samples.size() * sizeof(std::int16_t)));
    m_playing = true;
    m_worker->ask({std::move(bytes), ++m_sound});
    QMetaObject::invokeMethod(m_worker, "takeRequest", Qt::QueuedConnection);
}

void SoundOutput::stop() {
    m_playing = false;
    m_worker->ask({QByteArray(), ++m_sound});
    QMetaObject::invokeMethod(m_worker, "takeRequest", Qt::QueuedConnection);
}

#include "sound_output.moc"
