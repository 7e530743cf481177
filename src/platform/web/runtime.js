// The page runtime object: injected at document start into the top frame of every page, in the
// page's own script world. It talks to the bridge script of the isolated world through
// CustomEvents on the document; only strings cross between the worlds.
(() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, 'lumeno')) return;

  // Keep the originals, so a page that replaces them later does not break its own calls.
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent.bind(doc);
  const listen = EventTarget.prototype.addEventListener.bind(doc);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const DomException = DOMException;
  const report = typeof reportError === 'function'
    ? reportError
    : (error) => setTimeout(() => { throw error; });

  class CallError extends Error {
    constructor(message, method) {
      super(message || 'unknown error');
      this.name = 'CallError';
      this.method = method;
    }
  }

  // The longest call the native side accepts, in UTF-8 bytes of the key and the arguments' JSON,
  // with room for the message's header line.
  const maxCallBytes = @MAX_MESSAGE_BYTES@ - 64;
  const encoder = new TextEncoder();
  const utf8Length = (text) => (text.length > maxCallBytes ? text.length * 2 : encoder.encode(text).length);

  const pending = new Map();  // call id → {resolve, reject, key, signal, onAbort}
  const subscriptions = new Map();  // event name → Set of {listener, once}
  let nextId = 1;
  let loaded = doc.readyState !== 'loading';
  const held = [];

  const send = (message) => dispatch(new CustomEvent('lumeno:request', { detail: stringify(message) }));

  const settle = (id) => {
    const entry = pending.get(id);
    if (entry === undefined) return undefined;
    pending.delete(id);
    if (entry.signal) entry.signal.removeEventListener('abort', entry.onAbort);
    return entry;
  };

  const abortReason = (signal) =>
    signal.reason !== undefined ? signal.reason : new DomException('The call was aborted.', 'AbortError');

  function callWith(key, args, options) {
    key = String(key);
    const signal = options ? options.signal : undefined;
    if (signal && signal.aborted) return Promise.reject(abortReason(signal));
    const encoded = [];
    const list = args === undefined || args === null ? [] : Array.from(args);
    for (let index = 0; index < list.length; index++) {
      try {
        const text = stringify(list[index]);
        encoded.push(text === undefined ? 'null' : text);
      } catch (error) {
        return Promise.reject(new CallError(`invalid argument ${index + 1}: ${error.message}`, key));
      }
    }
    // A UTF-16 length above the limit is too large already; only shorter texts are measured.
    let size = utf8Length(stringify(key)) + encoded.length;
    for (const text of encoded) {
      if (size > maxCallBytes) break;
      size += utf8Length(text);
    }
    if (size > maxCallBytes) {
      return Promise.reject(new CallError(`the call is too large: at most ${maxCallBytes} bytes of arguments are allowed`, key));
    }
    const id = nextId++;
    return new Promise((resolve, reject) => {
      const entry = { resolve, reject, key, signal, onAbort: null };
      if (signal) {
        entry.onAbort = () => {
          if (settle(id) === undefined) return;
          reject(abortReason(signal));
          send({ type: 'cancel', id });
        };
        signal.addEventListener('abort', entry.onAbort, { once: true });
      }
      pending.set(id, entry);
      send({ type: 'call', id, key, arguments: encoded });
    });
  }

  listen('lumeno:reply', (event) => {
    if (typeof event.detail !== 'string') return;
    let reply;
    try { reply = parse(event.detail); } catch { return; }
    const entry = settle(reply.id);
    if (entry === undefined) return;
    if (reply.ok) entry.resolve(reply.result);
    else entry.reject(new CallError(reply.error, entry.key));
  });

  // A document restored from the back-forward cache will never hear from what it waited for.
  window.addEventListener('pageshow', (event) => {
    // A page's own synthetic event is not a restore.
    if (!event.persisted || !event.isTrusted) return;
    for (const id of Array.from(pending.keys())) {
      const entry = settle(id);
      entry.reject(new CallError('the page was left before the call returned', entry.key));
    }
  });

  const deliver = (name, payload) => {
    const set = subscriptions.get(name);
    if (!set) return;
    for (const subscription of Array.from(set)) {
      if (subscription.once) set.delete(subscription);
      try { subscription.listener(payload); } catch (error) { report(error); }
    }
  };

  listen('lumeno:event', (event) => {
    if (typeof event.detail !== 'string') return;
    let message;
    try { message = parse(event.detail); } catch { return; }
    if (loaded) deliver(message.event, message.payload);
    else held.push(message);
  });

  listen('DOMContentLoaded', () => {
    loaded = true;
    for (const message of held.splice(0)) deliver(message.event, message.payload);
  });

  const subscribe = (event, listener, once) => {
    if (typeof listener !== 'function') throw new TypeError('listener must be a function');
    const name = String(event);
    let set = subscriptions.get(name);
    if (!set) subscriptions.set(name, set = new Set());
    const subscription = { listener, once };
    set.add(subscription);
    return () => { set.delete(subscription); };
  };

  const runtime = Object.freeze({
    call: (key, ...args) => callWith(key, args),
    callWith: (key, args, options) => callWith(key, args, options),
    on: (event, listener) => subscribe(event, listener, false),
    once: (event, listener) => subscribe(event, listener, true),
  });
  Object.defineProperty(window, 'lumeno', { value: runtime, writable: false, configurable: false, enumerable: false });
})();
