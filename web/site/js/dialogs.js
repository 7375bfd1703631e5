// The boxes and the answer list: modal <dialog>s over the window that opened them. Nothing
// waits on them: a box's button hands its answer back, and the answer list is a window the
// program opens and closes.

const $ = (id) => document.getElementById(id);

// As on the desktop, Escape closes neither a box nor the answer list: only their buttons do.
// Browsers close a modal dialog on Escape by default, and some (close watchers) close it on a
// second Escape however the first was refused; a dialog closed that way is put back.
for (const dialog of document.querySelectorAll('dialog')) {
    dialog.addEventListener('cancel', (event) => event.preventDefault());
    dialog.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') event.preventDefault();
    });
    dialog.addEventListener('close', () => {
        if (dialog.dataset.open) dialog.showModal();
    });
}

// A box answers Return with its default button (its first) wherever its focus is but on
// another button, which Return presses itself; the answer list answers no Return at all
// (frmAnswer's keys).
$('msgbox').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.target.closest('button')) {
        event.preventDefault();
        $('msgbox-buttons').firstElementChild?.click();
    }
});
$('answers').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') event.preventDefault();
});

// Shows `dialog` modally with the focus on `first`; closeModal puts the focus back where it
// was.
const focusBefore = new Map();
export function openModal(dialog, first) {
    focusBefore.set(dialog, document.activeElement);
    dialog.dataset.open = 'yes';
    dialog.showModal();
    if (first) first.focus();
}
export function closeModal(dialog) {
    if (!dialog.dataset.open) return;
    delete dialog.dataset.open;
    dialog.close();
    const before = focusBefore.get(dialog);
    focusBefore.delete(dialog);
    if (before && before.isConnected && before.focus) before.focus();
}

// A box: its title, its text with its own line breaks, its sign, and its buttons in order,
// the first focused. `answered(answer)` is called once a button is pressed, the box gone.
export function showBox(box, answered) {
    $('msgbox-title').textContent = box.title;
    $('msgbox-text').textContent = box.text;
    $('msgbox-icon').className = box.icon ? `icon-${box.icon}` : '';
    $('msgbox-icon').hidden = !box.icon;
    const buttons = box.buttons.map(({ answer, caption }) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = caption;
        button.addEventListener('click', () => {
            closeModal($('msgbox'));
            answered(answer);
        });
        return button;
    });
    $('msgbox-buttons').replaceChildren(...buttons);
    openModal($('msgbox'), buttons[0]);
}

// The page ends: no box stays up.
export function closeAll() {
    for (const dialog of document.querySelectorAll('dialog')) closeModal(dialog);
}
