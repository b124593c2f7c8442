// Bundles the page into one script, its modules and CodeMirror, and writes the
// module's two builds (without and with WebAssembly's SIMD) as the page's worker
// sources: scripts that hold, as a string, the module's script and the worker's
// own, from which the page makes its worker. So the page needs no request beyond
// its files and works opened from the disk.
//
// usage: node web/build.mjs PLAIN_MODULE_SCRIPT SIMD_MODULE_SCRIPT SITE_DIR
import {readFile, writeFile} from 'node:fs/promises';
import {join} from 'node:path';
import * as esbuild from 'esbuild';

const [plainModule, simdModule, site] = process.argv.slice(2);
const workerParts = ['web/customizer-runs.js', 'web/runs-worker.js'];
const worker = (await Promise.all(workerParts.map((part) => readFile(part, 'utf8')))).join('\n');

for (const [module, name] of [[plainModule, 'customizer.js'], [simdModule, 'customizer-simd.js']]) {
  const source = `${await readFile(module, 'utf8')}\n${worker}`;
  await writeFile(join(site, name), `self.customizerWorkerSource = ${JSON.stringify(source)};\n`);
}

await esbuild.build({
  entryPoints: ['web/page.js'],
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['chrome110', 'firefox115'],
  outfile: join(site, 'page.js'),
});
