// The browser's side of the web host (web_host.cpp, web_storage.cpp): the event queue the
// program takes its events from, its waits, the Web Serial port, the file pickers, the Yes/No
// dialog and the browser's storage. Everything the page sees happen is queued here and handed
// over only when the program asks (inside a wait) or when it is idle; nothing calls into the
// program while it is suspended.
Module.ornix = Module.ornix || {};
Module.ornix.host = (() => {
  'use strict';
  const Kind = { serialData: 1, serialLost: 2, saveFailed: 3, tick: 4, answered: 5 };
  const encoder = new TextEncoder();
  const text = (s) => encoder.encode(String(s));
  const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  const host = {
    handoff: new Uint8Array(0),
    // Called with the names of the ports whenever they change; the page relists them.
    onPortsChanged: null,
    onEnded: null,
  };

  // ---- The queue and the program's turns ----

  const queue = [];
  let wake = null; // ends the program's wait early
  let running = true; // the program runs or is suspended (true until it is ready)
  let ended = false;

  host.post = (kind, control = -1, a = 0, b = 0, data = null) => {
    if (ended) return;
    queue.push({ kind, control, a, b, data });
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    } else if (!running) {
      pump();
    }
  };
  // Replaces the last queued event when it is the same kind for the same control (pointer
  // movement): the program needs the latest only.
  host.postLatest = (kind, control) => {
    const last = queue[queue.length - 1];
    if (last && last.kind === kind && last.control === control) return;
    host.post(kind, control);
  };

  async function pump() {
    if (ended || running) return;
    running = true;
    try {
      const alive = await ccall('ornix_run_queued', 'number', [], [], { async: true });
      if (!alive) ended = true;
    } catch (error) {
      ended = true;
      console.error(error);
      if (host.onEnded) host.onEnded(String(error));
    } finally {
      running = false;
    }
    if (queue.length) pump();
  }

  host.ready = () => {
    running = false;
    if (queue.length) pump();
  };

  host.takeEvent = (fields) => {
    const event = queue.shift();
    if (!event) return 0;
    HEAP32[fields >> 2] = event.control;
    HEAP32[(fields >> 2) + 1] = event.a;
    HEAP32[(fields >> 2) + 2] = event.b;
    host.handoff =
      event.data === null ? new Uint8Array(0)
      : event.data instanceof Uint8Array ? event.data
      : text(event.data);
    return event.kind;
  };
  host.takeHandoff = (to) => {
    HEAPU8.set(host.handoff, to);
    host.handoff = new Uint8Array(0);
  };

  host.wait = (ms) => {
    if (queue.length) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        wake = null;
        resolve();
      }, ms);
      wake = () => {
        clearTimeout(timer);
        resolve();
      };
    });
  };
  host.wakeAfter = (ms) => setTimeout(() => host.post(Kind.tick), ms);

  host.ended = () => {
    ended = true;
    queue.length = 0;
    if (host.onEnded) host.onEnded(null);
  };

  // ---- Serial ports (Web Serial) ----

  const serial = navigator.serial || null;
  host.hasSerial = serial !== null;
  let granted = []; // the ports granted to the page, with their names
  let generation = 0;
  let current = null; // the open port: { port, generation, writer, reader, loop, closing }

  const hex = (n) => n.toString(16).padStart(4, '0');

  // Names that stay the same between visits as long as the same adapters are granted:
  // "/usb/VVVV:PPPP", "-2" and on for more of the same ids; "/bluetooth/N", "/serial/N".
  function name(ports) {
    const counts = new Map();
    return ports.map((port) => {
      const info = port.getInfo();
      let base;
      let description;
      if (info.usbVendorId !== undefined) {
        base = `/usb/${hex(info.usbVendorId)}:${hex(info.usbProductId)}`;
        description = 'USB serial adapter';
      } else if (info.bluetoothServiceClassId !== undefined) {
        base = '/bluetooth/';
        description = 'Bluetooth serial port';
      } else {
        base = '/serial/';
        description = 'Serial port';
      }
      const n = (counts.get(base) || 0) + 1;
      counts.set(base, n);
      const numbered = base.endsWith('/') ? base + n : n > 1 ? `${base}-${n}` : base;
      return { port, name: numbered, description };
    });
  }

  async function refreshPorts() {
    granted = serial ? name(await serial.getPorts()) : [];
  }

  // What the program asks for first, asked while the module is still loading: the ports
  // granted earlier and, unless nothing is kept, what the browser kept (host.prepare).
  let prepared = { ports: Promise.resolve(), kept: null };
  host.prepare = (keep) => {
    prepared = { ports: serial ? refreshPorts() : Promise.resolve(), kept: keep ? readKept() : null };
  };

  host.start = async () => {
    if (!serial) return;
    await prepared.ports;
    const changed = () =>
      refreshPorts().then(() => host.onPortsChanged && host.onPortsChanged(null));
    serial.addEventListener('connect', changed);
    serial.addEventListener('disconnect', (event) => {
      if (current && event.target === current.port) lose(current, 'the device has gone away');
      changed();
    });
  };

  // "Add a port…": the browser's chooser, from the user's click. The port chosen, or null.
  host.requestPort = async () => {
    if (!serial) return null;
    let port;
    try {
      port = await serial.requestPort();
    } catch (error) {
      return null; // the chooser was cancelled
    }
    await refreshPorts();
    const found = granted.find((entry) => entry.port === port);
    return found ? found.name : null;
  };

  host.describePorts = () => {
    host.handoff = text(granted.map((p) => `${p.name}\t${p.description}`).join('\n'));
  };

  function reason(error) {
    if (error && error.name === 'InvalidStateError') return 'already open';
    if (error && error.name === 'NetworkError') return 'in use by another program, or gone';
    return (error && error.message) || String(error);
  }

  function lose(open, why) {
    if (open.closing || open.lost) return;
    open.lost = true;
    host.post(Kind.serialLost, -1, open.generation, 0, why);
  }

  // Reads until the port closes: each chunk is a receive event. A line error (break, framing,
  // parity, overrun) ends one reader and the port offers the next; anything else, or the end
  // of the data without a close, is the device lost.
  async function readLoop(open) {
    const lineErrors = ['BreakError', 'FramingError', 'ParityError', 'BufferOverrunError'];
    let reading = true;
    while (reading && !open.closing && open.port.readable) {
      const reader = open.port.readable.getReader();
      open.reader = reader;
      try {
        for (;;) {
          const chunk = await reader.read();
          if (chunk.done) {
            reading = false;
            break;
          }
          if (chunk.value && chunk.value.length)
            host.post(Kind.serialData, -1, open.generation, 0, chunk.value);
        }
      } catch (error) {
        if (!lineErrors.includes(error.name)) {
          lose(open, reason(error));
          reading = false;
        }
      } finally {
        reader.releaseLock();
        open.reader = null;
      }
    }
    if (!open.closing) lose(open, 'the device has gone away');
  }

  host.serialOpen = async (device, baudRate, dataBits, stopBits, parity, hardware, bufferSize) => {
    const entry = granted.find((p) => p.name === device);
    if (!entry) {
      host.handoff = text('not a port granted to this page (choose it with "Add a port…")');
      return -1;
    }
    const options = {
      baudRate,
      dataBits,
      stopBits,
      parity: ['none', 'even', 'odd'][parity],
      flowControl: hardware ? 'hardware' : 'none',
    };
    if (bufferSize > 0) options.bufferSize = bufferSize;
    try {
      await entry.port.open(options);
    } catch (error) {
      host.handoff = text(reason(error));
      return -1;
    }
    const open = {
      port: entry.port,
      generation: ++generation,
      writer: entry.port.writable.getWriter(),
      reader: null,
      closing: false,
      lost: false,
    };
    open.loop = readLoop(open);
    current = open;
    return open.generation;
  };

  host.serialWrite = (gen, bytes) => {
    const open = current;
    if (!open || open.generation !== gen) {
      host.handoff = text('the port is not open');
      return -1;
    }
    // Handed to the port at once and in order; a refusal is a lost device.
    open.writer.write(bytes).catch((error) => lose(open, reason(error)));
    return 0;
  };

  host.serialDiscard = (gen) => {
    for (let i = queue.length - 1; i >= 0; --i) {
      if (queue[i].kind === Kind.serialData && queue[i].a === gen) queue.splice(i, 1);
    }
  };

  host.serialClose = async () => {
    const open = current;
    current = null;
    if (!open) return;
    open.closing = true;
    host.serialDiscard(open.generation);
    try {
      if (open.reader) await open.reader.cancel();
    } catch (error) {
      // A reader of a lost device may refuse the cancel: it is ending anyway.
    }
    await open.loop;
    // What was written goes out first, for a second at most, as on the desktop.
    const flushed = await Promise.race([
      open.writer.close().then(() => true, () => true),
      delay(1000).then(() => false),
    ]);
    if (!flushed) await open.writer.abort().catch(() => {});
    open.writer.releaseLock();
    await open.port.close().catch(() => {});
  };

  // ---- Files ----

  let picked = null;

  // The patterns of a filter "description|*.ini;*.txt|..." as an accept list: ".ini,.txt".
  function accept(filter) {
    const patterns = filter.split('|').filter((part, i) => i % 2 === 1);
    return patterns
      .flatMap((p) => p.split(';'))
      .map((p) => p.trim().replace(/^\*/, ''))
      .filter((p) => p.startsWith('.'))
      .join(',');
  }

  host.openFile = (filter, limit) =>
    new Promise((resolve) => {
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = accept(filter);
      input.hidden = true;
      document.body.append(input);
      const done = (chosen) => {
        input.remove();
        resolve(chosen);
      };
      input.addEventListener('cancel', () => done(0));
      input.addEventListener('change', async () => {
        const file = input.files[0];
        if (!file) return done(0);
        try {
          picked = new Uint8Array(await file.slice(0, limit).arrayBuffer());
        } catch (error) {
          return done(0);
        }
        host.handoff = text(file.name);
        done(1);
      });
      input.click();
    });
  host.pickedBytes = () => {
    host.handoff = picked || new Uint8Array(0);
    picked = null;
  };

  let saving = null; // { name, handle } of the save under way

  host.saveBegin = async (suggested) => {
    if (window.showSaveFilePicker) {
      try {
        const handle = await window.showSaveFilePicker({
          suggestedName: suggested,
          types: [{ description: 'setup file', accept: { 'application/octet-stream': ['.ini'] } }],
        });
        saving = { name: handle.name, handle };
      } catch (error) {
        if (error.name === 'AbortError') return 0;
        // A browser that refuses the picker here still downloads.
        saving = { name: suggested, handle: null };
      }
    } else {
      saving = { name: suggested, handle: null };
    }
    host.handoff = text(saving.name);
    return 1;
  };

  host.saveDeliver = (bytes) => {
    const name = saving && saving.name;
    const handle = saving && saving.handle;
    saving = null;
    if (!name) return;
    if (!handle) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      return;
    }
    (async () => {
      const writable = await handle.createWritable();
      await writable.write(bytes);
      await writable.close();
    })().catch((error) => host.post(Kind.saveFailed, -1, 0, 0, `${name}: ${reason(error)}`));
  };

  // ---- The Yes/No question ----

  // Modal for the page, not for the program: what runs goes on while the question is open,
  // and the answer is an event.
  host.ask = (question) => {
    const dialog = document.getElementById('ask');
    dialog.querySelector('.question').textContent = question;
    dialog.returnValue = 'no';
    dialog.addEventListener(
      'close',
      () => host.post(Kind.answered, -1, dialog.returnValue === 'yes' ? 1 : 0),
      { once: true },
    );
    dialog.showModal();
    dialog.querySelector('button[value=no]').focus();
  };

  // ---- Storage: the settings folder's files in localStorage, the backups in IndexedDB ----

  const settingsPrefix = 'ornix-config/';
  const latin1 = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');
  const bytesOf = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0) & 0xff);
  let restored = [];
  let database = null;

  function backups() {
    if (!database) {
      database = new Promise((resolve, reject) => {
        const request = indexedDB.open('ornix-config', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('backups');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    }
    return database;
  }

  async function change(store) {
    const db = await backups();
    return new Promise((resolve, reject) => {
      const transaction = db.transaction('backups', 'readwrite');
      store(transaction.objectStore('backups'));
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    });
  }

  async function readKept() {
    const kept = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key.startsWith(settingsPrefix)) {
        kept.push({
          path: key.slice(settingsPrefix.length),
          bytes: bytesOf(localStorage.getItem(key)),
        });
      }
    }
    try {
      // On a first visit there is nothing kept: the store is made by the first backup, not by
      // looking for one.
      if (indexedDB.databases && !(await indexedDB.databases()).some((d) => d.name === 'ornix-config'))
        return kept;
      const db = await backups();
      const all = await new Promise((resolve, reject) => {
        const request = db.transaction('backups').objectStore('backups').openCursor();
        const found = [];
        request.onsuccess = () => {
          const cursor = request.result;
          if (!cursor) return resolve(found);
          found.push({ path: `backups/${cursor.key}`, bytes: new Uint8Array(cursor.value) });
          cursor.continue();
        };
        request.onerror = () => reject(request.error);
      });
      kept.push(...all);
    } catch (error) {
      console.warn('backups unavailable:', error);
    }
    return kept;
  }

  host.storageRestore = async () => {
    restored = await (prepared.kept || readKept());
    return restored.length;
  };
  host.storageEntry = (index, part) => {
    const entry = restored[index];
    host.handoff = part === 0 ? text(entry.path) : entry.bytes;
  };
  host.storageKeep = (backup, name, bytes) => {
    if (!backup) {
      localStorage.setItem(settingsPrefix + name, latin1(bytes));
      return;
    }
    change((store) => store.put(bytes, name)).catch((error) =>
      console.warn('backup not kept:', error));
  };
  host.storageForget = (backup, name) => {
    if (!backup) {
      localStorage.removeItem(settingsPrefix + name);
      return;
    }
    change((store) => store.delete(name)).catch((error) =>
      console.warn('backup not removed:', error));
  };

  return host;
})();
