// Page-side bookkeeping of event listeners: which callback serves which listener id, so a listener
// can be dropped before the host has confirmed the unlisten.
(function () {
  const internals = window.__SHELL_INTERNALS__;
  const listeners = new Map();

  function key(event, eventId) {
    return `${event}\u0000${eventId}`;
  }

  Object.defineProperty(window, "__SHELL_EVENT_INTERNALS__", {
    value: Object.freeze({
      registerListener(event, eventId, handlerId) {
        listeners.set(key(event, eventId), handlerId);
      },
      unregisterListener(event, eventId) {
        const handlerId = listeners.get(key(event, eventId));
        if (handlerId === undefined) return;
        listeners.delete(key(event, eventId));
        internals.unregisterCallback(handlerId);
      },
    }),
    writable: false,
    configurable: false,
  });
})();
