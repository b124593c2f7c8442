// The program in a worker of its own, so that a run on a large file never holds
// up the page. The worker is made from a blob of its source, which a script of
// the site sets (see build.mjs); a page opened from the disk may start such a
// worker, and its content security policy allows `worker-src blob:`.

// A module of one function that uses a SIMD instruction of WebAssembly
// (i8x16.splat, then i8x16.popcnt): valid only where the browser has them.
const kSimdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // the magic number and version 1
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,  // types: () -> v128
  0x03, 0x02, 0x01, 0x00,  // functions: one, of type 0
  0x0a, 0x0a, 0x01, 0x08, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0xfd, 0x62, 0x0b,  // its code
]);

// Resolves once the script at `source` has run.
function loadScript(source) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = source;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${source} did not load`));
    document.head.append(script);
  });
}

// Starts the module: the one built with WebAssembly's SIMD where the browser
// has it (a module with SIMD does not load in a browser without), else the one
// without. Resolves, once it is ready, to `run(request)`, which sends
// runs-worker.js's request and resolves to its answer, or rejects when the
// worker fails. Requests are answered in the order sent.
export async function startProgram() {
  await loadScript(WebAssembly.validate(kSimdProbe) ? 'customizer-simd.js' : 'customizer.js');
  const url = URL.createObjectURL(new Blob([self.customizerWorkerSource], {type: 'text/javascript'}));
  const worker = new Worker(url);
  const waiting = new Map();
  let lastId = 0;
  return new Promise((resolve, reject) => {
    // A worker that fails, before it is ready or during a run, fails every
    // request waiting for it.
    worker.onerror = (event) => {
      const error = new Error(event.message);
      reject(error);
      for (const [, answer] of waiting) answer.reject(error);
      waiting.clear();
    };
    worker.onmessage = ({data}) => {
      if (data.ready) {
        URL.revokeObjectURL(url);
        resolve((request) => new Promise((answered, failed) => {
          const id = ++lastId;
          const started = performance.now();
          // Each run's time, for the page's benchmark.
          const timed = (answer) => {
            performance.measure(`run ${request.args?.join(' ') ?? ''}`, {start: started});
            answered(answer);
          };
          waiting.set(id, {resolve: timed, reject: failed});
          const transfer = (request.put ?? []).map(([, bytes]) => bytes.buffer);
          worker.postMessage({...request, id}, transfer);
        }));
        return;
      }
      waiting.get(data.id).resolve(data);
      waiting.delete(data.id);
    };
  });
}
