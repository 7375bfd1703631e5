// What the page has of sound from its start, before its engine (sound.js) has come: the one
// AudioContext, made and started in the player's press, and Module.sound, which hands the
// program's sound calls to the engine once it has come. Browsers start audio only in a
// gesture, and iOS only for a context made or resumed in one with a sound started in it: a
// press before the engine has come must start it all the same, or the first game is silent.
// The tune the program asked for meanwhile is handed to the engine when it comes; an effect
// asked for before then is not heard (its moment has passed).

const defaultContext = () => globalThis.AudioContext || globalThis.webkitAudioContext;

// `Context` lets a test hand in its own AudioContext; the browser's is looked up when the
// context is made.
export function createAudio(Context) {
    // Made on first need, so that a page that never sounds never asks for audio; none once it
    // could not be made (no Web Audio, no output).
    let context = null;
    let none = false;
    function get() {
        if (!context && !none) {
            try {
                context = new (Context || defaultContext())();
            } catch {
                none = true;
            }
        }
        return context;
    }

    let engine = null;
    // The tune's calls before the engine came, in order, and whether they leave it playing.
    const tune = [];
    let playing = false;
    const early = (name, ...args) => {
        tune.push([name, args]);
        if (name !== 'openMusic') playing = name === 'playMusicFromStart' && tune.some(([n]) => n === 'openMusic');
        if (name === 'closeMusic') tune.length = 0;
    };

    return {
        context: get,

        // Called in every press: makes the context there if it is not made yet, and starts it.
        start() {
            const ctx = get();
            if (!ctx) return;
            try {
                const resumed = ctx.resume && ctx.resume();
                if (resumed && resumed.catch) resumed.catch(() => {});
                // Older iOS unlocks its audio only for a sound started inside the gesture.
                const source = ctx.createBufferSource();
                source.buffer = ctx.createBuffer(1, 1, 22050);
                source.connect(ctx.destination);
                source.start(0);
            } catch {
                // No audio after all: every sound stays silent.
            }
        },

        // The engine has come: it plays through this context, and takes the tune asked for.
        take(soundEngine) {
            engine = soundEngine;
            for (const [name, args] of tune.splice(0)) engine[name](...args);
        },

        // Module.sound, for the program's sound services (platform/sound/SoundServices_web.cpp).
        sound: {
            playEffect: (url, loop) => (engine ? engine.playEffect(url, loop) : false),
            stopEffect: () => engine && engine.stopEffect(),
            openMusic: (url) => (engine ? engine.openMusic(url) : (early('openMusic', url), !none)),
            playMusicFromStart: () => (engine ? engine.playMusicFromStart() : early('playMusicFromStart')),
            stopMusic: () => (engine ? engine.stopMusic() : early('stopMusic')),
            closeMusic: () => (engine ? engine.closeMusic() : early('closeMusic')),
            musicPlaying: () => (engine ? engine.musicPlaying() : playing),
        },
    };
}
