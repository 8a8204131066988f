// The browser page end to end in the system's chromium, driven by playwright-core: the page
// built in ORNIX_WEB_SITE (build/web/site), the native ornixcfg in ORNIXCFG
// (build/bin/ornixcfg) for what the page must equal. Run by tests/web/run.sh:
//   node --test tests/web/web_test.mjs
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import tty from 'node:tty';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { WebSocketServer } from 'ws';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.ORNIX_WEB_SITE || path.join(root, 'build/web/site');
const ornixcfg = process.env.ORNIXCFG || path.join(root, 'build/bin/ornixcfg');
const testData = path.join(root, 'tests/data/files');
const designedTranscript = process.env.ORNIX_DESIGNED_TRANSCRIPT ||
  path.join(root, 'build/web/bin/ornix_designed_transcript.js');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ornix-web-test-'));

// ---- The page's server, the browser, the native tool ----

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = path.join(folder, name.endsWith('/') ? `${name}index.html` : name);
    if (!file.startsWith(folder) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function ornix(...args) {
  return execFileSync(ornixcfg, ['--settings-dir', work, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
}

// `ornixcfg simulate` on a pseudo-terminal of its own, until stopped.
async function simulator() {
  const child = spawn(ornixcfg, ['simulate'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const device = await new Promise((resolve, reject) => {
    child.stdout.once('data', (data) => resolve(String(data).split('\n')[0].trim()));
    child.once('exit', () => reject(new Error('ornixcfg simulate ended')));
  });
  return { device, stop: () => child.kill('SIGTERM') };
}

// The "> to the tracker" entries of an ornixcfg trace: time in ms, baud rate, bytes.
function traceWrites(text) {
  const writes = [];
  for (const line of text.split('\n')) {
    const entry = line.match(/^\s*([\d.]+) ([<>])\s+(\d+) ((?:[0-9A-F]{2} )*[0-9A-F]{2})/);
    const more = line.match(/^\s{10,}((?:[0-9A-F]{2} )*[0-9A-F]{2})\s+\|/);
    const bytes = (hex) => Buffer.from(hex.replace(/ /g, ''), 'hex');
    if (entry && entry[2] === '>') {
      writes.push({ at: Number(entry[1]) * 1000, baud: Number(entry[3]), bytes: bytes(entry[4]) });
    } else if (entry) {
      writes.push(null); // from the tracker: ends the entry before
    } else if (more && writes.length && writes[writes.length - 1]) {
      const last = writes[writes.length - 1];
      last.bytes = Buffer.concat([last.bytes, bytes(more[1])]);
    }
  }
  return writes.filter(Boolean);
}

// "field=value" lines, as `ornixcfg show --fields` prints them.
const fieldLines = (text) =>
  Object.fromEntries(String(text).trim().split('\n').map((line) => {
    const at = line.indexOf('=');
    return [line.slice(0, at), line.slice(at + 1)];
  }));

let server;
let origin;
let browser;
let simulated; // `ornixcfg read` and `write` on `ornixcfg simulate`: { bytes, read, write }

before(async () => {
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(work, 'profile-')), {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--headless', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
    acceptDownloads: true,
    viewport: { width: 1280, height: 900 },
  });
  // The desktop's read and write of a virtual tracker, made while the first tests run.
  simulated = (async () => {
    const tracker = await simulator();
    const run = (...args) => new Promise((resolve, reject) =>
      spawn(ornixcfg, ['--settings-dir', work, ...args], { stdio: 'ignore' })
        .on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`${args}: ${code}`)))));
    try {
      const file = path.join(work, 'read.ini');
      await run('--trace', path.join(work, 'read-trace.txt'), 'read', '--port', tracker.device, '-o', file);
      await run('--trace', path.join(work, 'write-trace.txt'), 'write', '--port', tracker.device, file);
      const trace = (name) => traceWrites(fs.readFileSync(path.join(work, name), 'utf8'));
      // The desktop's write reads first: its write is the line end before the first record
      // line and what follows.
      const write = trace('write-trace.txt');
      const first = write.findIndex((w) => /^\d\d=/.test(w.bytes.toString('latin1')));
      return { bytes: fs.readFileSync(file), read: trace('read-trace.txt'), write: write.slice(first - 1) };
    } finally {
      tracker.stop();
    }
  })();
  simulated.catch(() => {}); // awaited, and reported, by the tests that use it
});

after(async () => {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// ---- The page ----

// A fresh page at the query, ready for input; options put stand-ins in place first.
async function open(query = '', options = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.errors = errors;
  if (options.noSerial) await page.addInitScript(() => delete Navigator.prototype.serial);
  if (options.savePicker) {
    // The save picker's file as bytes the test can read.
    await page.addInitScript(() => {
      window.savedFiles = [];
      window.showSaveFilePicker = async (options) => ({
        name: options.suggestedName,
        createWritable: async () => {
          const parts = [];
          return {
            write: async (bytes) => parts.push(...bytes),
            close: async () => window.savedFiles.push(parts),
          };
        },
      });
    });
  }
  if (options.noSavePicker) await page.addInitScript(() => delete window.showSaveFilePicker);
  if (options.serialBridge) {
    const source = fs.readFileSync(path.join(root, 'tests/web/serial_stand_in.js'), 'utf8')
      .trim().replace(/;$/, '');
    await page.addInitScript({ content: `(${source})(${JSON.stringify(options.serialBridge)})` });
  }
  await page.goto(`${origin}/${query}`);
  await page.locator('#loading').waitFor({ state: 'hidden' });
  return page;
}

const status = (page) => page.locator('#c-status_line');
async function waitStatus(page, pattern, timeout = 20000) {
  await page.waitForFunction(
    ([source, flags]) => new RegExp(source, flags).test(document.getElementById('c-status_line').textContent),
    [pattern.source, pattern.flags], { timeout });
}

// The fields named, as the page shows them, in `ornixcfg show --fields` form.
function shownFields(page, names) {
  return page.evaluate((names) => Object.fromEntries(names.map((name) => {
    const element = document.getElementById(`c-${name}`);
    if (!element) {
      const options = [...document.querySelectorAll(`input[name="g-${name}"]`)];
      const index = options.findIndex((option) => option.checked);
      return [name, index < 0 ? '' : String(index)];
    }
    if (element.type === 'checkbox') return [name, element.indeterminate ? '2' : element.checked ? '1' : '0'];
    if (element.tagName === 'LABEL') return [name, element.textContent];
    return [name, element.value];
  })), names);
}

async function expectFieldsOf(page, file) {
  const expected = fieldLines(ornix('show', '--fields', file));
  assert.deepEqual(await shownFields(page, Object.keys(expected)), expected);
}

describe('the page', () => {
  test('loads as the window: pages, captions, names, and what this browser can do', async () => {
    const page = await open();
    assert.equal(await page.title(), 'Quorvex ORNIX APRS Tracker');
    assert.deepEqual(await page.getByRole('tab').allTextContents(), ['RF RADIO', 'GPRS SETUP']);
    assert.equal(await page.getByRole('button', { name: 'Read Config' }).isEnabled(), true);
    assert.equal(await page.getByRole('button', { name: 'Write Config' }).isEnabled(), false);
    // Inputs are named by their captions; a caption the form uses twice by its frame too.
    await page.getByRole('textbox', { name: 'Callsign (Main)', exact: true }).waitFor();
    await page.getByRole('button', { name: 'Load file (Config)' }).waitFor();
    await page.getByRole('button', { name: 'Load file (GPRS CONFIG)', includeHidden: true })
      .waitFor({ state: 'attached' });
    // Help on focus, in the hint line.
    await page.getByRole('textbox', { name: 'Low speed' }).focus();
    await waitStatus(page, /^Low speed : 1-999 km\/h {2}default 10$/);
    // It gives way to what stood before when the focus moves on.
    await page.getByRole('textbox', { name: 'Low speed' }).blur();
    await waitStatus(page, /^$/);
    // Typing goes through each field's key hook and limit; the title marks the edits.
    const callsign = page.locator('#c-callsign');
    await callsign.click();
    await page.keyboard.type('ab1cdefg');
    assert.equal(await callsign.inputValue(), 'AB1CDE');
    await page.keyboard.press('Backspace');
    assert.equal(await callsign.inputValue(), 'AB1CD');
    await page.locator('#c-low_speed').fill('1x2');
    assert.equal(await page.locator('#c-low_speed').inputValue(), '12');
    assert.equal(await page.title(), '* Quorvex ORNIX APRS Tracker');
    // At twice the size on a 1366×768 screen nothing is cut off: the form fits the width and
    // scrolls down; a narrower window stacks the radio page's frames.
    const fit = () => page.evaluate(() => ({
      overflow: document.documentElement.scrollWidth - innerWidth +
        Math.max(0, document.getElementById('editor').scrollWidth - document.getElementById('editor').clientWidth),
      stacked: document.getElementById('form').classList.contains('stacked'),
    }));
    await page.setViewportSize({ width: 683, height: 384 });
    await page.waitForTimeout(100);
    assert.deepEqual(await fit(), { overflow: 0, stacked: false });
    await page.setViewportSize({ width: 480, height: 800 });
    await page.waitForFunction(() => document.getElementById('form').classList.contains('stacked'));
    assert.equal(await page.locator('#no-serial').isVisible(), false);
    assert.equal(await page.getByRole('link', { name: 'Try with a virtual tracker' }).isVisible(), true);
    assert.deepEqual(page.errors, []);

    const without = await open('', { noSerial: true });
    await without.locator('#no-serial').waitFor();
    assert.match(await without.locator('#no-serial').textContent(), /Chrome, Edge or Opera/);
    await Promise.all([page.close(), without.close()]);
  });

  test('with ?simulate: Read Config fills the editor, Save gives the desktop\'s bytes, Write Config verifies', async () => {
    const page = await open('?simulate', { savePicker: true });
    const read = page.getByRole('button', { name: 'Read Config' });
    await read.click();
    await page.locator('.progress:not([hidden]) progress').first().waitFor();
    await waitStatus(page, /^Read successfully$/);
    assert.equal(await page.locator('#c-callsign').inputValue(), 'NOCALL');
    assert.equal(await page.locator('#c-tracker_version').textContent(), 'AXYZT1.0');
    await page.locator('.progress').first().waitFor({ state: 'hidden' });

    await page.getByRole('button', { name: 'Save to file' }).click();
    await page.waitForFunction(() => window.savedFiles.length === 1);
    const saved = Buffer.from(await page.evaluate(() => window.savedFiles[0]));
    assert.deepEqual(saved, (await simulated).bytes);

    // Verify after write reads the tracker back inside the write's click.
    await page.locator('#verify').check();
    await page.getByRole('button', { name: 'Write Config' }).click();
    await waitStatus(page, /^Write successful !\r?\nVerified: the tracker holds what was written\r?\nNot sent to the tracker in this configuration: virtual_gps_report$/, 40000);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Stop during a read ends it, and Write Config stays off', async () => {
    const page = await open('?simulate');
    const read = page.locator('#c-read_button');
    await read.click();
    await waitStatus(page, /Please restart ORNIX/);
    assert.equal(await read.textContent(), 'Stop');
    await read.click();
    await waitStatus(page, /Connection fails\r?\nNo tracker answered: check the port/);
    await page.waitForFunction(() => document.getElementById('c-read_button').textContent === 'Read Config');
    assert.equal(await page.locator('#c-write_button').isEnabled(), false);
    await page.close();
  });

  test('Load file fills the fields as ornixcfg show; Load Default downloads the defaults', async () => {
    const page = await open('?simulate', { noSavePicker: true });
    const file = path.join(testData, 'defaults.ini');
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Load file (Config)' }).click();
    await (await chooser).setFiles(file);
    await page.waitForFunction(() => document.getElementById('c-monitor').value.includes('<end>'));
    await expectFieldsOf(page, file);

    await page.getByRole('button', { name: 'Load Default' }).click();
    await waitStatus(page, /^Default Load Successed$/);
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Save to file' }).click();
    const saved = await (await download).path();
    assert.deepEqual(fs.readFileSync(saved), ornix('defaults'));
    await page.close();
  });

  test('a file that is not a settings file is refused, the editor left as it was', async () => {
    const page = await open('?simulate');
    const before = await page.locator('#c-callsign').inputValue();
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Load file (Config)' }).click();
    await (await chooser).setFiles({ name: 'notes.ini', mimeType: 'text/plain', buffer: Buffer.from('hello\r\nworld\r\n') });
    await waitStatus(page, /notes\.ini: not an ORNIX settings file/);
    assert.equal(await page.locator('#c-callsign').inputValue(), before);
    await page.close();
  });

  test('the GPRS page reads the module when shown, Save and Write, and back', async () => {
    const page = await open('?simulate');
    const monitor = () => page.locator('#c-gprs_monitor').inputValue();
    await page.keyboard.press('Alt+G');
    await page.waitForFunction(() => document.getElementById('c-gprs_monitor').value.includes('Read: done'), null, { timeout: 20000 });
    assert.equal(await page.locator('#c-server').inputValue(), 'asia.aprs2.net');
    assert.equal(await page.locator('#c-gprs_callsign').inputValue(), 'NOCALL');
    // The module holds another callsign's passcode; the page shows the one of its callsign.
    assert.equal(await page.locator('#c-passcode').inputValue(), '12960');
    await page.getByRole('button', { name: 'Save and Write' }).click();
    await page.waitForFunction(() => document.getElementById('c-gprs_monitor').value.includes('Save and Write: done'), null, { timeout: 30000 });
    assert.equal(await page.locator('#c-server').inputValue(), 'asia.aprs2.net');
    assert.doesNotMatch(await monitor(), /failed|stopped/);
    // Back on the radio page the link goes back to the tracker.
    await page.keyboard.press('Alt+F');
    await page.waitForFunction(() => !document.getElementById('page-0').hidden);
    await page.waitForFunction(() => !document.getElementById('c-read_button').disabled, null, { timeout: 20000 });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Exit during a read asks, stops the read and ends the program', async () => {
    const page = await open('?simulate');
    await page.locator('#c-read_button').click();
    await waitStatus(page, /Please restart ORNIX/);
    await page.getByRole('button', { name: 'Exit' }).click();
    await page.getByRole('dialog').getByText('Are you EXIT) ?').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Yes' }).click();
    await page.locator('#ended').waitFor();
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// ---- Web Serial: the host's port against a real device path ----

// Carries the stand-in's bytes to the device and back, and notes every write with the time
// the page made it and the port's speed.
async function bridge(device) {
  const wss = new WebSocketServer({ host: '127.0.0.1', port: 0 });
  await new Promise((resolve) => wss.once('listening', resolve));
  const writes = [];
  const opens = [];
  wss.on('connection', (socket) => {
    let fd = -1;
    let input = null;
    let baud = 0;
    let at = 0;
    socket.on('message', (data, binary) => {
      if (binary) {
        writes.push({ at, baud, bytes: Buffer.from(data) });
        fs.writeSync(fd, Buffer.from(data));
        return;
      }
      const message = JSON.parse(data);
      at = message.at;
      if (!message.open) return;
      opens.push(at);
      baud = message.open.baudRate;
      fd = fs.openSync(device, fs.constants.O_RDWR | fs.constants.O_NOCTTY);
      input = new tty.ReadStream(fd);
      input.setRawMode(true);
      // The speed the page asked for, where the tracker reads it.
      execFileSync('stty', ['-F', device, String(baud), 'raw', '-echo']);
      input.on('data', (chunk) => socket.send(chunk));
      socket.send(JSON.stringify({ opened: true }));
    });
    socket.on('close', () => input && input.destroy());
  });
  return {
    url: `ws://127.0.0.1:${wss.address().port}`, writes, opens,
    // The device goes away: every connection ends, as a pulled cable ends the port.
    drop: () => wss.clients.forEach((socket) => socket.terminate()),
    close: () => wss.close(),
  };
}

// What Read Config and Write Config are designed to send, at their exact times, from the
// virtual host (tests/web/designed_transcript.cpp), by phase.
function designed() {
  const lines = execFileSync('node', ['--no-experimental-fetch', designedTranscript], { encoding: 'utf8' });
  const phases = { read: [], write: [] };
  for (const line of lines.trim().split('\n')) {
    const event = JSON.parse(line);
    phases[event.phase].push({ ...event, bytes: Buffer.from(event.hex, 'hex') });
  }
  return phases;
}

// The page's writes equal the desktop's, byte for byte and speed for speed, and keep the
// designed pauses: no more than `early` ms shorter and no more than `slack` ms longer. A write
// is stamped when the stream hands it on, which a busy page does a few ms after the program
// wrote it and began its pause, so the following gap can look that much short; a pause missed
// or cut short is far more. The exact pauses are checked on the virtual clock. After the reopening at the other speed the pause is counted from the
// open, as the port's own closing and opening take what they take.
function assertSameWrites(line, desktop, design, slack) {
  const early = 10;
  const page = line.writes;
  const shape = (writes) => writes.map((w) => `${w.baud} ${w.bytes.toString('hex')}`);
  assert.deepEqual(shape(page), shape(desktop));
  const writes = design.filter((e) => e.kind === 'write');
  assert.deepEqual(shape(page), shape(writes));
  for (let i = 1; i < page.length; ++i) {
    let gap = page[i].at - page[i - 1].at;
    let expected = writes[i].at - writes[i - 1].at;
    if (page[i].baud !== page[i - 1].baud) {
      gap = page[i].at - line.opens.filter((at) => at < page[i].at).pop();
      expected = writes[i].at - design.filter((e) => e.kind === 'open' && e.at <= writes[i].at).pop().at;
      assert.ok(gap >= expected - early, `write ${i} ${gap.toFixed(1)} ms after the open, designed ${expected}`);
      continue;
    }
    assert.ok(gap >= expected - early && gap <= expected + slack,
      `pause before write ${i} (${page[i].bytes}): ${gap.toFixed(1)} ms, designed ${expected} ms`);
  }
}

describe('Web Serial against a pseudo-terminal', () => {
  let tracker;
  let line;
  before(async () => {
    tracker = await simulator();
    line = await bridge(tracker.device);
  });
  after(() => {
    line.close();
    tracker.stop();
  });

  test('a read and a write end to end: the desktop\'s bytes, the designed pauses', async () => {
    // What a page's timers add to a pause on a busy machine; a pause missed or cut short fails
    // at once.
    const slack = 40;
    const design = designed();
    const page = await open('', { serialBridge: line.url });
    const port = page.locator('#c-com_port');
    // The granted port is listed by its USB ids; the list's own entry asks for more.
    await page.locator('.combo .drop').first().waitFor({ state: 'attached' });
    const listed = await page.locator('#c-com_port + select option').allTextContents();
    assert.deepEqual(listed, ['USB serial adapter (/usb/1a86:7523)', 'Add a port…']);
    await page.locator('#c-com_port + select').selectOption({ index: 0 });
    await page.waitForFunction(() => document.getElementById('c-com_port').value === '/usb/1a86:7523');

    await page.getByRole('button', { name: 'Read Config' }).click();
    await waitStatus(page, /^Read successfully$/);
    assertSameWrites(line, (await simulated).read, design.read, slack);
    assert.equal(await page.locator('#backup-count').textContent(), '1');

    line.writes.length = 0;
    await page.getByRole('button', { name: 'Write Config' }).click();
    await waitStatus(page, /^Write successful !$/, 30000);
    assertSameWrites(line, (await simulated).write, design.write, slack);

    // The port and the backup are there on the next visit; the backup loads like a file.
    await page.reload();
    await page.locator('#loading').waitFor({ state: 'hidden' });
    assert.equal(await port.inputValue(), '/usb/1a86:7523');
    assert.equal(await page.locator('#backup-count').textContent(), '1');
    await page.locator('#backups summary').click();
    await page.locator('#backup-list button').click();
    await page.waitForFunction(() => document.getElementById('c-callsign').value === 'NOCALL');

    // Exit: the question, then EXIT twice 200 ms apart, and the program has ended.
    line.writes.length = 0;
    await page.getByRole('button', { name: 'Exit' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Yes' }).click();
    await page.locator('#ended').waitFor();
    const exits = line.writes.filter((w) => w.bytes.toString() === 'EXIT');
    assert.equal(exits.length, 2);
    assert.ok(Math.abs(exits[1].at - exits[0].at - 201) <= slack);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a port added from the page, and a device lost during a read', async () => {
    const page = await open('', { serialBridge: line.url });
    await page.locator('#c-com_port + select').selectOption('Add a port…');
    await page.waitForFunction(() => document.getElementById('c-com_port').value === '/usb/1a86:7523');
    await page.getByRole('button', { name: 'Read Config' }).click();
    await waitStatus(page, /Please restart ORNIX/);
    line.drop();
    await waitStatus(page, /lost: the device has gone away[\s\S]*Connection fails/);
    await page.waitForFunction(() => document.getElementById('c-read_button').textContent === 'Read Config');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
