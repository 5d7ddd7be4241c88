// Runs in the bench page: `rounds` invoke round trips of a cheap plugin command against the same
// number of plain fetch calls to a custom scheme that answers a constant, interleaved in blocks so
// both see the same machine state; each block of both is a round. The engine's clock is coarse
// (about 1 ms), so each sample is the mean of a run of `batch` sequential calls. Reports the medians
// of all samples and, per round, the ratio of its medians through the "benchResult" handler.
(async function () {
  const rounds = Number(new URLSearchParams(window.location.search).get("rounds") || 1000);
  const block = 100;
  const batch = 10;
  const internals = window.__SHELL_INTERNALS__;

  const invokeOnce = () => internals.invoke("plugin:bench|ping", {});
  const fetchOnce = () =>
    fetch("plain://localhost/ping", { method: "POST", body: "{}", headers: { "Content-Type": "application/json" } })
      .then((response) => response.json());

  async function time(call, count, into) {
    for (let i = 0; i < count; i += batch) {
      const n = Math.min(batch, count - i);
      const start = performance.now();
      for (let k = 0; k < n; k += 1) await call();
      into.push((performance.now() - start) / n);
    }
  }

  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor((sorted.length - 1) / 2)];
  };

  try {
    await time(invokeOnce, 50, []);
    await time(fetchOnce, 50, []);
    const invokeTimes = [];
    const fetchTimes = [];
    const ratios = [];
    for (let done = 0; done < rounds; done += block) {
      const count = Math.min(block, rounds - done);
      const invokeBlock = [];
      const fetchBlock = [];
      // The first of the pair moves from round to round.
      const first = (done / block) % 2 === 0;
      await time(first ? invokeOnce : fetchOnce, count, first ? invokeBlock : fetchBlock);
      await time(first ? fetchOnce : invokeOnce, count, first ? fetchBlock : invokeBlock);
      invokeTimes.push(...invokeBlock);
      fetchTimes.push(...fetchBlock);
      ratios.push(median(invokeBlock) / median(fetchBlock));
    }
    const result = { rounds, invokeP50: median(invokeTimes), fetchP50: median(fetchTimes), ratios };
    window.webkit.messageHandlers.benchResult.postMessage(JSON.stringify(result));
  } catch (error) {
    window.webkit.messageHandlers.benchResult.postMessage(JSON.stringify({ error: String(error) }));
  }
})();
