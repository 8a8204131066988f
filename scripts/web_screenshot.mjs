// Captures the browser page for the README (docs/web-page.png): the page served from
// build/web/site (scripts/web.sh --build-only), with the virtual tracker, after Read Config.
// Usage: node scripts/web_screenshot.mjs   (needs tests/web's packages: npm ci in tests/web)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'tests/web/'))('playwright-core');
const site = path.join(root, 'build/web/site');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname;
  const file = path.join(site, name.endsWith('/') ? `${name}index.html` : name);
  if (!file.startsWith(site) || !fs.existsSync(file)) return response.writeHead(404).end();
  response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--headless', '--disable-gpu', '--no-first-run'],
});
const page = await browser.newPage({ viewport: { width: 1100, height: 860 } });
await page.goto(`http://127.0.0.1:${server.address().port}/?simulate`);
await page.getByRole('button', { name: 'Read Config' }).click();
await page.waitForFunction(() =>
  document.getElementById('c-status_line').textContent === 'Read successfully', null, { timeout: 30000 });
await page.screenshot({ path: path.join(root, 'docs/web-page.png') });
await browser.close();
server.close();
console.log(path.join(root, 'docs/web-page.png'));
