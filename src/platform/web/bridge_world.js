// The bridge script: injected at document start into the top frame, in the isolated script
// world that alone may post to the native handler. It learns the document's generation from the
// native side, stamps every request with it and hands replies back to the page's runtime.
(() => {
  'use strict';
  const handler = window.webkit.messageHandlers.lumeno;
  let generation = null;
  let waiting = [];

  const toPage = (text) => document.dispatchEvent(new CustomEvent('lumeno:reply', { detail: text }));

  const forward = (message) => {
    message.generation = generation;
    handler.postMessage(JSON.stringify(message)).then(
      (reply) => { if (message.type === 'call' && typeof reply === 'string') toPage(reply); },
      (error) => {
        if (message.type !== 'call') return;
        toPage(JSON.stringify({ id: message.id, ok: false, error: String((error && error.message) || error) }));
      });
  };

  const hello = () => {
    generation = null;
    handler.postMessage('{"type":"hello"}').then((reply) => {
      generation = JSON.parse(reply).generation;
      for (const message of waiting.splice(0)) forward(message);
    });
  };

  document.addEventListener('lumeno:request', (event) => {
    if (typeof event.detail !== 'string') return;
    let message;
    try { message = JSON.parse(event.detail); } catch { return; }
    if (generation === null) waiting.push(message);
    else forward(message);
  });

  // Back from the back-forward cache, the document counts as a new one for the native side.
  window.addEventListener('pageshow', (event) => { if (event.persisted) hello(); });
  hello();
})();
