// Navigation to a usable form in headless chromium: from the start of the navigation to the
// page's "usable" mark (the form built and Read Config enabled), against an empty emscripten
// module built with the same settings. Each load in a fresh browser context (nothing cached,
// the first visit) and again in the same context (the browser's caches warm, a later visit).
// Usage: node bench/web/navigation.mjs SITE EMPTY_SITE [RUNS]   (prints the medians, ms)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(path.join(path.dirname(new URL(import.meta.url).pathname), '../../tests/web/'));
const { chromium } = require('playwright-core');
const [site, empty] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const runs = Number(process.argv[4] || 15);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname;
    const file = path.join(folder, name.endsWith('/') ? `${name}index.html` : name);
    if (!file.startsWith(folder) || !fs.existsSync(file)) return response.writeHead(404).end();
    response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--headless', '--disable-gpu', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const usable = (page) => page.waitForFunction(() => performance.getEntriesByName('usable').length)
  .then(() => page.evaluate(() => performance.getEntriesByName('usable')[0].startTime));

async function measure(folder) {
  const server = await serve(folder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const cold = [];
  const warm = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    cold.push(await usable(page));
    await page.goto(url);
    warm.push(await usable(page));
    await context.close();
  }
  server.close();
  return { cold: median(cold), warm: median(warm) };
}

const form = await measure(site);
const bare = await measure(empty);
await browser.close();
const line = (name, r) => `${name}: first visit ${r.cold.toFixed(0)} ms, later visit ${r.warm.toFixed(0)} ms`;
console.log(line('page', form));
console.log(line('empty module', bare));
console.log(`ratio: first visit ${(form.cold / bare.cold).toFixed(2)}, later visit ${(form.warm / bare.warm).toFixed(2)}`);
