// The bridge script: injected at document start into the top frame, in the isolated script
// world that alone may post to the native handler. It learns the document's generation from the
// native side, stamps every request with it and hands replies back to the page's runtime. The
// native side answers every message; a refusal arrives as a rejection and reaches the page as
// the failure of that call.
(() => {
  'use strict';
  const handler = window.webkit.messageHandlers.lumeno;
  // Pages can dispatch requests without the runtime object; nothing longer is posted.
  const maxMessageLength = 2 * 1024 * 1024;
  let generation = null;
  let waiting = [];

  const toPage = (text) => document.dispatchEvent(new CustomEvent('lumeno:reply', { detail: text }));
  const fail = (id, error) => toPage(JSON.stringify({ id, ok: false, error: String((error && error.message) || error) }));

  // "call G N", then the key and each argument's JSON text on lines of their own.
  const encode = (message) => {
    if (message.type === 'cancel') return `cancel ${generation} ${message.id}`;
    const args = Array.isArray(message.arguments) ? message.arguments.map(String) : [];
    return [`call ${generation} ${message.id}`, JSON.stringify(String(message.key))].concat(args).join('\n');
  };

  const forward = (message) => {
    const text = encode(message);
    handler.postMessage(text).then(
      (reply) => { if (message.type === 'call' && typeof reply === 'string') toPage(reply); },
      (error) => { if (message.type === 'call') fail(message.id, error); });
  };

  const hello = () => {
    const previous = generation;
    generation = null;
    handler.postMessage('hello').then(
      (reply) => { generation = JSON.parse(reply).generation; },
      // Refused (the document has its generation already): keep the one it had.
      () => { generation = previous; })
      .finally(() => { for (const message of waiting.splice(0)) forward(message); });
  };

  document.addEventListener('lumeno:request', (event) => {
    if (typeof event.detail !== 'string') return;
    let message;
    try {
      if (event.detail.length > maxMessageLength) throw new Error('the call is too large');
      message = JSON.parse(event.detail);
    } catch (error) {
      const id = /^\{"type":"call","id":(\d{1,16}),/.exec(event.detail.slice(0, 64));
      if (id) fail(Number(id[1]), error);
      return;
    }
    if (message === null || typeof message !== 'object' || !Number.isSafeInteger(message.id)) return;
    if (generation === null) waiting.push(message);
    else forward(message);
  });

  // Back from the back-forward cache, the document counts as a new one for the native side. A
  // page's own synthetic event is not the browser's.
  window.addEventListener('pageshow', (event) => { if (event.persisted && event.isTrusted) hello(); });
  hello();
})();
