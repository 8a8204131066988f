// The page around the window (main.cpp): what the browser can and cannot do here, the virtual
// tracker, Verify after write, the backups of the reads, the monitor, and the page's state
// (loading, edited, ended).
Module.ornix.page = (() => {
  'use strict';
  const Action = { verifyAfterWrite: 150, loadBackup: 151, portsChanged: 152 };
  const host = Module.ornix.host;
  const caption = document.title;
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const simulating = params.has('simulate');
  let modified = false;

  const page = {
    simulates: () => simulating,
  };
  // A demonstration keeps nothing, and so reads nothing kept either.
  host.prepare(!simulating);

  page.addPort = async () => {
    const name = await host.requestPort();
    if (name) host.post(Action.portsChanged, -1, 0, 0, name);
  };
  host.onPortsChanged = () => host.post(Action.portsChanged);

  page.ready = () => {
    $('editor').removeAttribute('aria-busy');
    $('loading').hidden = true;
    $('no-serial').hidden = host.hasSerial;
    $('simulating').hidden = !simulating;
    $('try-virtual').hidden = simulating;
    $('verify').addEventListener('change', (event) =>
      host.post(Action.verifyAfterWrite, -1, event.target.checked ? 1 : 0));
    host.ready();
    // The form is usable from here on (bench/web/navigation.mjs).
    performance.mark('usable');
  };

  // The backups of the reads, newest first, Verify after write, and the edited mark.
  page.state = (state) => {
    $('verify').checked = state.verify;
    const list = $('backup-list');
    list.replaceChildren(...state.backups.map((name) => {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = name.replace(/\.ini$/, '');
      button.addEventListener('click', () => host.post(Action.loadBackup, -1, 0, 0, name));
      item.append(button);
      return item;
    }));
    $('backup-count').textContent = state.backups.length;
    modified = state.modified;
    document.title = (modified ? '* ' : '') + caption;
  };

  host.onEnded = (failure) => {
    const ended = $('ended');
    ended.querySelector('.why').textContent =
      failure ? `The program stopped on an error: ${failure}` : '';
    ended.hidden = false;
    for (const element of document.querySelectorAll('#editor input, #editor select, #editor button, #editor textarea, aside input, aside button'))
      element.disabled = true;
  };

  // Leaving a page with edits in it asks first, as the edits would be lost.
  addEventListener('beforeunload', (event) => {
    if (modified) event.preventDefault();
  });
  // Ctrl+M shows or hides the monitor, as on the desktop.
  addEventListener('keydown', (event) => {
    if (event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'm') {
      event.preventDefault();
      $('monitor-pane').open = !$('monitor-pane').open;
    }
  });

  return page;
})();
