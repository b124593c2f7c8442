// The program in a worker of its own, so that a run on a large file never holds
// up the page. The worker is made from a blob of the module's script and the
// worker's own (bundled in at build time), which is what a page opened from the
// disk may start; its content security policy allows `worker-src blob:`.
import workerSource from 'worker-source';

// Starts the module; resolves, once it is ready, to `run(request)`, which sends
// runs-worker.js's request and resolves to its answer. Requests are answered in
// the order sent.
export function startProgram() {
  const url = URL.createObjectURL(new Blob([workerSource], {type: 'text/javascript'}));
  const worker = new Worker(url);
  const waiting = new Map();
  let lastId = 0;
  return new Promise((resolve, reject) => {
    worker.onerror = (event) => reject(new Error(event.message));
    worker.onmessage = ({data}) => {
      if (data.ready) {
        URL.revokeObjectURL(url);
        resolve((request) => new Promise((answered) => {
          const id = ++lastId;
          waiting.set(id, answered);
          const transfer = (request.put ?? []).map(([, bytes]) => bytes.buffer);
          worker.postMessage({...request, id}, transfer);
        }));
        return;
      }
      waiting.get(data.id)(data);
      waiting.delete(data.id);
    };
  });
}
