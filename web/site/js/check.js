// Whether this browser, here, can run the game, decided before the game's module starts; where
// it cannot, the page says why in a window of its own (index.html), chosen by the reason set
// on the root element: data-cannot-run="file", "browser" or "load". A classic script in the
// oldest syntax, so that it runs where the page's modules never will: a browser without
// modules, or a page opened from a file, whose modules Chromium refuses. (With scripts off the
// page's <noscript> says so.) main.js starts nothing once a reason is set.
(function () {
    var root = document.documentElement;
    function cannotRun(reason) {
        if (!root.getAttribute('data-cannot-run')) root.setAttribute('data-cannot-run', reason);
    }

    // The smallest WebAssembly module, compiled and instantiated at once, so that a policy
    // refusing WebAssembly (an older Safari knows no 'wasm-unsafe-eval') is known before the
    // game's module is fetched: Chromium and Firefox refuse the compiling, WebKit the
    // instance. A browser whose JavaScript runs without its optimiser may have no WebAssembly.
    function webAssemblyAllowed() {
        if (typeof WebAssembly !== 'object' || typeof WebAssembly.Module !== 'function') return false;
        try {
            new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])));
            return true;
        } catch (e) {
            return false;
        }
    }

    // A page from a file has no origin of its own for its module, its worker or its scores.
    if (location.protocol === 'file:') cannotRun('file');
    // The page's windows are modal <dialog>s; its scripts are modules.
    else if (!('noModule' in HTMLScriptElement.prototype)
        || typeof HTMLDialogElement !== 'function' || !('showModal' in HTMLDialogElement.prototype)
        || !webAssemblyAllowed()) cannotRun('browser');

    // The game's module, or a script it imports, that could not be fetched: the module's
    // script element is told.
    var start = document.querySelector('script[type="module"]');
    if (start) {
        start.addEventListener('error', function () {
            cannotRun('load');
        });
    }
    // A browser with modules but too old for the syntax of the page's scripts.
    window.addEventListener('error', function (event) {
        if (event.error instanceof SyntaxError && /\/js\/[^/]+\.js$|\/kotonohafuda\.js$/.test(event.filename || '')) {
            cannotRun('browser');
        }
    });
})();
