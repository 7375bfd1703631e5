// The message boxes and the answer list: modal <dialog>s, each shown as a promise that settles
// when the player closes it. The game waits on that promise (Asyncify), as the desktop's code
// waits in a modal box's own event loop.

const $ = (id) => document.getElementById(id);

// As on the desktop, Escape closes neither a message box nor the answer list: only their
// buttons do. Browsers close a modal dialog on Escape by default, and some (close watchers)
// close it on a second Escape however the first was refused; a dialog closed that way is put
// back, since the game is still waiting on it.
for (const dialog of document.querySelectorAll('dialog')) {
    dialog.addEventListener('cancel', (event) => event.preventDefault());
    dialog.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') event.preventDefault();
    });
    dialog.addEventListener('close', () => {
        if (dialog.dataset.open) dialog.showModal();
    });
}

// The message box answers Return and Space with OK wherever its focus is (OK is its default
// button); the answer list answers neither Return nor Escape (frmAnswer's keys).
$('msgbox').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target !== $('msgbox-ok')) {
        event.preventDefault();
        $('msgbox-ok').click();
    }
});
$('answers').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') event.preventDefault();
});

// Shows `dialog` modally with the focus on `first`, and settles once `button` is pressed; the
// focus goes back where it was.
function modal(dialog, first, button) {
    const before = document.activeElement;
    return new Promise((resolve) => {
        button.onclick = () => {
            button.onclick = null;
            delete dialog.dataset.open;
            dialog.close();
            if (before && before.isConnected && before.focus) before.focus();
            resolve();
        };
        dialog.dataset.open = 'yes';
        dialog.showModal();
        first.focus();
    });
}

// A message box: the title, the text with its own line breaks, and OK; a warning shows the
// warning sign, as the desktop's warning box does.
export function showMessage(text, title, warning) {
    $('msgbox-title').textContent = title;
    $('msgbox-text').textContent = text;
    $('msgbox-icon').hidden = !warning;
    return modal($('msgbox'), $('msgbox-ok'), $('msgbox-ok'));
}

// The answer list: the text box fills itself `fillMs` after it opens, as frmAnswer does.
export function showAnswerList(text, fillMs) {
    const box = $('txtAnswer');
    box.value = '';
    setTimeout(() => {
        box.value = text;
        box.scrollTop = 0;
    }, fillMs);
    return modal($('answers'), box, $('cmdTitle'));
}
