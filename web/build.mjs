// Bundles the page into one script: its modules, CodeMirror, and as a string the
// worker's source (the module's script and the worker's own), so that the page
// needs no request beyond its files and works opened from the disk.
//
// usage: node web/build.mjs MODULE_SCRIPT OUTPUT
import {readFile} from 'node:fs/promises';
import * as esbuild from 'esbuild';

const [moduleScript, output] = process.argv.slice(2);
const workerParts = [moduleScript, 'web/customizer-runs.js', 'web/runs-worker.js'];
const workerSource = (await Promise.all(workerParts.map((part) => readFile(part, 'utf8')))).join('\n');

const workerSourcePlugin = {
  name: 'worker-source',
  setup(build) {
    build.onResolve({filter: /^worker-source$/}, () => ({path: 'worker-source', namespace: 'worker'}));
    build.onLoad({filter: /.*/, namespace: 'worker'}, () => ({contents: workerSource, loader: 'text'}));
  },
};

await esbuild.build({
  entryPoints: ['web/page.js'],
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['chrome110', 'firefox115'],
  outfile: output,
  plugins: [workerSourcePlugin],
});
