// The page-wide answer to "is the analysis service reachable?", kept for five minutes whatever the
// answer, so that a capture normally costs one request to the service.
export const AVAILABILITY_CACHE_MS = 300_000;

export interface AvailabilityCache {
  /** The cached answer, or a fresh one from `ping` when the cached one is too old. */
  check(ping: () => Promise<boolean>): Promise<boolean>;
}

export function createAvailabilityCache(now: () => number = Date.now): AvailabilityCache {
  let cached: { value: boolean; checkedAt: number } | null = null;
  return {
    async check(ping) {
      if (cached && now() - cached.checkedAt < AVAILABILITY_CACHE_MS) return cached.value;
      const value = await ping().catch(() => false);
      cached = { value, checkedAt: now() };
      return value;
    },
  };
}
