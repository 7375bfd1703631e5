#include "AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <optional>
#include <unistd.h>
#include <utility>

namespace platform::standin {

namespace {

// SDL2_mixer and SDL2 are loaded by the sound thread when it first needs the device, not
// when the program starts: they bring some forty libraries with them.
// clang-format off
#define KF_SDL_FUNCTIONS(X) \
    X(SDL_RWFromConstMem) X(SDL_SetHint) X(SDL_InitSubSystem) \
    X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_TLSCleanup) \
    X(Mix_Init) X(Mix_Quit) X(Mix_SetSoundFonts) \
    X(Mix_GetSoundFonts) X(Mix_OpenAudioDevice) X(Mix_CloseAudio) \
    X(Mix_AllocateChannels) X(Mix_ChannelFinished) X(Mix_LoadMUSType_RW) \
    X(Mix_FreeMusic) X(Mix_HaltMusic) X(Mix_PlayMusic) \
    X(Mix_PlayingMusic) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) \
    X(Mix_HaltChannel) X(Mix_PlayChannelTimed) X(Mix_Playing)
// clang-format on
struct SdlFunctions {
// The argument is a name declared, which parentheses cannot enclose.
#define KF_SDL_FIELD(name) decltype(&::name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
    KF_SDL_FUNCTIONS(KF_SDL_FIELD)
#undef KF_SDL_FIELD
    bool loaded = false;
};
SdlFunctions g_sdl;

bool LoadSdl()
{
    if (g_sdl.loaded)
        return true;
    void* mixer = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (mixer == nullptr) {
        std::fprintf(stderr, "sound: cannot load SDL2_mixer, playing silently (%s)\n", ::dlerror());
        return false;
    }
    SdlFunctions loaded;
    bool complete = true;
#define KF_SDL_LOAD(name)                                                                          \
    loaded.name = reinterpret_cast<decltype(&::name)>(::dlsym(mixer, #name));                      \
    complete = complete && loaded.name != nullptr;
    KF_SDL_FUNCTIONS(KF_SDL_LOAD)
#undef KF_SDL_LOAD
    if (!complete)
        return false;
    loaded.loaded = true;
    g_sdl = loaded;
    return true;
}

// FluidSynth starts libinstpatch for each synthesiser it makes, and SDL2_mixer makes one for
// every tune it loads; deleting the synthesiser closes libinstpatch again. The library counts
// its users, and each time the count comes back from zero it makes its property descriptions
// anew without having freed the old ones: about 1.8 KB for every tune loaded, for as long as
// the program runs. The sound thread holds one use of its own while the mixer is initialised,
// so the count never falls to zero between tunes. The library comes with the mixer's MIDI
// support and is only looked up, never loaded: without it there is nothing to hold.
class InstPatchUse {
public:
    void Hold()
    {
        if (library_ != nullptr)
            return;
        void* library = ::dlopen("libinstpatch-1.0.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            return;
        const auto init = reinterpret_cast<void (*)()>(::dlsym(library, "ipatch_init"));
        close_ = reinterpret_cast<void (*)()>(::dlsym(library, "ipatch_close"));
        if (init == nullptr || close_ == nullptr) {
            ::dlclose(library);
            return;
        }
        library_ = library;
        init();
    }

    void Release()
    {
        if (library_ == nullptr)
            return;
        close_();
        ::dlclose(library_);
        library_ = nullptr;
    }

private:
    void* library_ = nullptr; // while one use is held
    void (*close_)() = nullptr;
};

constexpr int kEffectChannel = 0;
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSamples = 1024;
constexpr auto kHousekeepingPeriod = std::chrono::milliseconds(200);
constexpr auto kAnswerWait = std::chrono::seconds(3);
constexpr auto kFlushWait = std::chrono::seconds(5);
constexpr auto kFinishMargin = std::chrono::milliseconds(1000);

// The engine the mixer reports finished effects to; the mixer's callback carries no
// pointer of its own.
std::atomic<AudioEngine*> g_effectListener { nullptr };

std::uint64_t Since(std::uint64_t now, std::uint64_t then)
{
    return now > then ? now - then : 0;
}

SDL_RWops* ReadOnlyStream(const SharedBytes& bytes)
{
    if (!bytes || bytes->empty() || bytes->size() > 0x7FFF'FFFFu)
        return nullptr;
    return g_sdl.SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
}

} // namespace

struct AudioEngine::Sdl {
    bool mixerInitialised = false;
    InstPatchUse instPatch;
    bool open = false;
    std::optional<std::uint64_t> failedAt;
    bool failureReported = false;
    Mix_Music* music = nullptr;
    SharedBytes musicBytes; // the mixer may read from these while the music lives
    std::uint64_t musicGeneration = 0;
    Mix_Chunk* chunk = nullptr;
    std::optional<std::uint64_t> idleSince;

    void FreeMusic()
    {
        if (music != nullptr) {
            g_sdl.Mix_HaltMusic();
            g_sdl.Mix_FreeMusic(music);
        }
        music = nullptr;
        musicBytes.reset();
        musicGeneration = 0;
    }

    void FreeChunk()
    {
        if (chunk != nullptr) {
            g_sdl.Mix_HaltChannel(kEffectChannel); // the mixer must be done with it first
            g_sdl.Mix_FreeChunk(chunk);
        }
        chunk = nullptr;
    }
};

AudioEngine::AudioEngine(Clock clock)
    : clock_(std::move(clock))
{ }

AudioEngine::~AudioEngine()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    workCv_.notify_all();
    answerCv_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void AudioEngine::Start(std::uint64_t generation, SharedBytes midi)
{
    Request request;
    request.kind = Request::Kind::StartMusic;
    request.generation = generation;
    request.bytes = std::move(midi);
    Post(std::move(request));
}

void AudioEngine::Halt()
{
    Request request;
    request.kind = Request::Kind::HaltMusic;
    Post(std::move(request));
}

MusicOutput::Report AudioEngine::ReportFor(std::uint64_t generation) const
{
    std::lock_guard lock(mutex_);
    return generation == reportGeneration_ ? report_ : Report {};
}

void AudioEngine::PlayEffect(SharedBytes wav, bool loop)
{
    Request request;
    request.kind = Request::Kind::PlayEffect;
    request.bytes = std::move(wav);
    request.loop = loop;
    Post(std::move(request));
}

bool AudioEngine::PlayEffectAndWait(SharedBytes wav, std::uint64_t durationMs)
{
    auto ticket = std::make_shared<Ticket>();
    Request request;
    request.kind = Request::Kind::PlayEffect;
    request.bytes = std::move(wav);
    request.ticket = ticket;
    Post(std::move(request));

    std::unique_lock lock(mutex_);
    if (!answerCv_.wait_for(lock, kAnswerWait, [&] { return ticket->answered; }) || !ticket->ok)
        return false;
    const auto bound = std::chrono::milliseconds(durationMs) + kFinishMargin;
    answerCv_.wait_for(lock, bound, [&] { return finishedSerial_ >= ticket->serial || quit_; });
    return true;
}

void AudioEngine::StopEffect()
{
    Request request;
    request.kind = Request::Kind::StopEffect;
    Post(std::move(request));
}

bool AudioEngine::DeviceFailed() const
{
    return deviceState_.load() == DeviceState::Failed;
}

void AudioEngine::Flush()
{
    auto ticket = std::make_shared<Ticket>();
    Request request;
    request.kind = Request::Kind::Flush;
    request.ticket = ticket;
    Post(std::move(request));
    std::unique_lock lock(mutex_);
    answerCv_.wait_for(lock, kFlushWait, [&] { return ticket->answered; });
}

bool AudioEngine::DeviceOpen() const
{
    return deviceState_.load() == DeviceState::Open;
}

std::string AudioEngine::SoundFonts() const
{
    std::lock_guard lock(mutex_);
    return soundFonts_;
}

void AudioEngine::Post(Request request)
{
    request.posted = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(mutex_);
        if (quit_ || threadFailed_) {
            if (request.ticket)
                Answer(*request.ticket, false, 0);
            return;
        }
        // Only the latest music request and the latest effect request matter: drop the ones
        // still waiting that this one makes pointless, so the queue stays short however
        // busy the thread is.
        const auto isMusic = [](const Request& r) {
            return r.kind == Request::Kind::StartMusic || r.kind == Request::Kind::HaltMusic;
        };
        const auto isEffect = [](const Request& r) {
            return r.kind == Request::Kind::PlayEffect || r.kind == Request::Kind::StopEffect;
        };
        const bool music = isMusic(request), effect = isEffect(request);
        const auto superseded
            = [&](const Request& r) { return (music && isMusic(r)) || (effect && isEffect(r)); };
        for (Request& waiting : queue_) {
            if (superseded(waiting) && waiting.ticket)
                Answer(*waiting.ticket, false, 0);
        }
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), superseded), queue_.end());
        queue_.push_back(std::move(request));

        if (!thread_.joinable()) {
            try {
                thread_ = std::thread(&AudioEngine::Run, this);
            } catch (const std::system_error&) {
                threadFailed_ = true;
                deviceState_ = DeviceState::Failed;
                for (Request& waiting : queue_) {
                    if (waiting.ticket)
                        Answer(*waiting.ticket, false, 0);
                }
                queue_.clear();
                return;
            }
        }
    }
    workCv_.notify_one();
}

void AudioEngine::Answer(Ticket& ticket, bool ok, std::uint64_t serial)
{
    // Called with mutex_ held.
    ticket.answered = true;
    ticket.ok = ok;
    ticket.serial = serial;
    answerCv_.notify_all();
}

void AudioEngine::SetReport(std::uint64_t generation, State state, std::uint64_t startDelayMs)
{
    std::lock_guard lock(mutex_);
    if (state == State::Ended) {
        if (generation == reportGeneration_)
            report_.state = State::Ended;
        return;
    }
    reportGeneration_ = generation;
    report_ = { state, startDelayMs };
}

void AudioEngine::Run()
{
    Sdl sdl;
    for (;;) {
        std::vector<Request> batch;
        bool quitting = false;
        {
            std::unique_lock lock(mutex_);
            const auto ready = [&] { return !queue_.empty() || quit_; };
            if (sdl.open)
                workCv_.wait_for(lock, kHousekeepingPeriod, ready);
            else
                workCv_.wait(lock, ready);
            batch.swap(queue_);
            quitting = quit_;
        }
        std::vector<std::shared_ptr<Ticket>> flushes;
        for (Request& request : batch) {
            if (request.kind == Request::Kind::Flush)
                flushes.push_back(request.ticket);
            else if (!quitting)
                Carry(sdl, request);
            else if (request.ticket) {
                std::lock_guard lock(mutex_);
                Answer(*request.ticket, false, 0);
            }
        }
        if (!quitting)
            Housekeep(sdl);
        {
            std::lock_guard lock(mutex_);
            for (const auto& ticket : flushes)
                Answer(*ticket, true, 0);
        }
        if (quitting)
            break;
    }
    if (sdl.open)
        CloseDevice(sdl);
    if (sdl.mixerInitialised) {
        g_sdl.Mix_Quit();
        sdl.instPatch.Release();
    }
    if (g_sdl.loaded)
        g_sdl.SDL_TLSCleanup(); // SDL's per-thread error text, which SDL frees only for its own
                                // threads
}

void AudioEngine::Carry(Sdl& sdl, Request& request)
{
    switch (request.kind) {
    case Request::Kind::StartMusic:
        StartMusicNow(sdl, request);
        break;
    case Request::Kind::HaltMusic:
        sdl.FreeMusic();
        break;
    case Request::Kind::PlayEffect: {
        std::uint64_t serial = 0;
        const bool ok = PlayEffectNow(sdl, request, serial);
        if (request.ticket) {
            std::lock_guard lock(mutex_);
            Answer(*request.ticket, ok, serial);
        }
        break;
    }
    case Request::Kind::StopEffect:
        sdl.FreeChunk();
        break;
    case Request::Kind::Flush:
        break;
    }
}

void AudioEngine::StartMusicNow(Sdl& sdl, const Request& request)
{
    if (!OpenDevice(sdl)) {
        SetReport(request.generation, State::Failed, 0);
        return;
    }
    // A new Mix_Music for every start: a halted one would carry on where it stopped.
    sdl.FreeMusic();
    SDL_RWops* stream = ReadOnlyStream(request.bytes);
    Mix_Music* music = stream != nullptr ? g_sdl.Mix_LoadMUSType_RW(stream, MUS_MID, 1) : nullptr;
    if (music == nullptr) {
        SetReport(request.generation, State::Failed, 0);
        return;
    }
    sdl.music = music;
    sdl.musicBytes = request.bytes;
    sdl.musicGeneration = request.generation;
    if (g_sdl.Mix_PlayMusic(music, 1) != 0) {
        sdl.FreeMusic();
        SetReport(request.generation, State::Failed, 0);
        return;
    }
    sdl.idleSince.reset();
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - request.posted);
    SetReport(request.generation, State::Playing, static_cast<std::uint64_t>(delay.count()));
}

bool AudioEngine::PlayEffectNow(Sdl& sdl, const Request& request, std::uint64_t& serial)
{
    if (!OpenDevice(sdl))
        return false;
    sdl.FreeChunk();
    SDL_RWops* stream = ReadOnlyStream(request.bytes);
    Mix_Chunk* chunk = stream != nullptr ? g_sdl.Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk == nullptr)
        return false;
    sdl.chunk = chunk;
    {
        std::lock_guard lock(mutex_);
        serial = ++lastSerial_;
    }
    if (g_sdl.Mix_PlayChannelTimed(kEffectChannel, chunk, request.loop ? -1 : 0, -1) < 0) {
        sdl.FreeChunk();
        std::lock_guard lock(mutex_);
        finishedSerial_ = std::max(finishedSerial_, serial);
        return false;
    }
    sdl.idleSince.reset();
    return true;
}

void AudioEngine::Housekeep(Sdl& sdl)
{
    if (!sdl.open)
        return;
    const bool musicPlaying = sdl.music != nullptr && g_sdl.Mix_PlayingMusic() != 0;
    if (sdl.music != nullptr && !musicPlaying) {
        SetReport(sdl.musicGeneration, State::Ended, 0);
        sdl.FreeMusic();
    }
    const bool effectPlaying = sdl.chunk != nullptr && g_sdl.Mix_Playing(kEffectChannel) != 0;
    if (sdl.chunk != nullptr && !effectPlaying)
        sdl.FreeChunk();
    if (musicPlaying || effectPlaying) {
        sdl.idleSince.reset();
        return;
    }
    const std::uint64_t now = clock_();
    if (!sdl.idleSince)
        sdl.idleSince = now;
    else if (Since(now, *sdl.idleSince) >= kIdleCloseMs)
        CloseDevice(sdl);
}

bool AudioEngine::OpenDevice(Sdl& sdl)
{
    if (sdl.open)
        return true;
    const std::uint64_t now = clock_();
    if (sdl.failedAt && Since(now, *sdl.failedAt) < kDeviceRetryMs)
        return false;

    if (!LoadSdl()) {
        sdl.failedAt = now;
        deviceState_ = DeviceState::Failed;
        return false;
    }
    if (!sdl.mixerInitialised) {
        sdl.mixerInitialised = true;
        g_sdl.Mix_Init(MIX_INIT_MID);
        sdl.instPatch.Hold(); // after Mix_Init, which may be what loads FluidSynth
        // SDL_mixer would otherwise pick the first General MIDI SoundFont it finds, which
        // may be a far larger one that takes much longer to load for every sequence.
        // SDL_SOUNDFONTS with SDL_FORCE_SOUNDFONTS=1 still overrides this.
        if (::access(kPreferredSoundFont, R_OK) == 0)
            g_sdl.Mix_SetSoundFonts(kPreferredSoundFont);
        const char* fonts = g_sdl.Mix_GetSoundFonts();
        std::lock_guard lock(mutex_);
        soundFonts_ = fonts != nullptr ? fonts : "";
    }

    // SDL would otherwise take over SIGINT and SIGTERM, which the program must still get.
    g_sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool opened = false;
    if (g_sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        opened = g_sdl.Mix_OpenAudioDevice(
                     kFrequency, AUDIO_S16SYS, kChannels, kChunkSamples, nullptr, 0)
            == 0;
        if (!opened)
            g_sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!opened) {
        if (!sdl.failureReported) {
            std::fprintf(
                stderr, "sound: no sound device, playing silently (%s)\n", g_sdl.SDL_GetError());
            sdl.failureReported = true;
        }
        sdl.failedAt = now;
        deviceState_ = DeviceState::Failed;
        return false;
    }
    g_sdl.Mix_AllocateChannels(1);
    g_effectListener = this;
    g_sdl.Mix_ChannelFinished(&AudioEngine::OnChannelFinished);
    sdl.open = true;
    sdl.failedAt.reset();
    sdl.idleSince.reset();
    deviceState_ = DeviceState::Open;
    return true;
}

void AudioEngine::CloseDevice(Sdl& sdl)
{
    sdl.FreeChunk();
    sdl.FreeMusic();
    g_sdl.Mix_ChannelFinished(nullptr);
    g_effectListener = nullptr;
    g_sdl.Mix_CloseAudio();
    g_sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdl.open = false;
    sdl.idleSince.reset();
    deviceState_ = DeviceState::Closed;
}

void AudioEngine::OnChannelFinished(int channel)
{
    // Runs on SDL's audio thread, or inside Mix_HaltChannel on the sound thread, which then
    // holds no lock of ours.
    AudioEngine* engine = g_effectListener.load();
    if (engine == nullptr || channel != kEffectChannel)
        return;
    std::lock_guard lock(engine->mutex_);
    engine->finishedSerial_ = engine->lastSerial_;
    engine->answerCv_.notify_all();
}

} // namespace platform::standin
