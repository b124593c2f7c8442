// The program in a worker of its own, so that a run on a large file never holds
// up the page. The worker is made from a blob of the module's script and the
// worker's own (bundled in at build time), which is what a page opened from the
// disk may start; its content security policy allows `worker-src blob:`.
import workerSource from 'worker-source';

// Starts the module; resolves, once it is ready, to `run(request)`, which sends
// runs-worker.js's request and resolves to its answer, or rejects when the
// worker fails. Requests are answered in the order sent.
export function startProgram() {
  const url = URL.createObjectURL(new Blob([workerSource], {type: 'text/javascript'}));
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
          waiting.set(id, {resolve: answered, reject: failed});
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
