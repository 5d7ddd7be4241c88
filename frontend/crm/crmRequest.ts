// What every CRM data function shares: the page range, the read result check and the call of a
// database function whose failure reads in German.
import { toBackendError } from "../data/backendError";
import { backendClient } from "../data/client";
import { translateCrmError } from "./vocabulary/errors";

/** Rows of one page of every paged CRM list. */
export const PAGE_SIZE = 25;

/** The inclusive row range of page `page` (from 0). */
export function pageRange(page: number): [from: number, to: number] {
  return [page * PAGE_SIZE, page * PAGE_SIZE + PAGE_SIZE - 1];
}

/** Score-ordered reads place leads without a score last. */
export const SCORE_DESCENDING = { ascending: false, nullsFirst: false } as const;
export const ASCENDING = { ascending: true } as const;

interface ReadResult {
  data: unknown;
  error: unknown;
}

/** The rows of a read; a failed read throws the backend's error as it came. */
export function rowsOf<T>({ data, error }: ReadResult): T[] {
  if (error) throw toBackendError(error);
  return (data ?? []) as T[];
}

/** The one row of an exactly-one-row read. */
export function rowOf<T>({ data, error }: ReadResult): T {
  if (error) throw toBackendError(error);
  return data as T;
}

/** The exact count of a count-only read; no count reads as 0. */
export function countOf({ count, error }: { count: number | null; error: unknown }): number {
  if (error) throw toBackendError(error);
  return count ?? 0;
}

/** The parameters without the absent ones, so the function's own defaults apply. */
export function present<T extends object>(params: T): Partial<T> {
  return Object.fromEntries(Object.entries(params).filter(([, value]) => value !== undefined)) as Partial<T>;
}

/** Calls a CRM database function; a failure is thrown with the German text of its code. */
export async function callCrmFunction<T = unknown>(name: string, params: object): Promise<T> {
  const { data, error } = await backendClient.rpc(name, params);
  if (error) throw new Error(translateCrmError(error), { cause: error });
  return data as T;
}
