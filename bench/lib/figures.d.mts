export interface Spread {
  median: number;
  min: number;
  max: number;
  n: number;
}
export function benchRounds(fallback: number): number;
export function loadAverage(): string[];
export function printLoad(): void;
export function spread(values: readonly number[]): Spread;
export function median(values: readonly number[]): number;
export function ratios(a: readonly number[], b: readonly number[]): number[];
export function shown(values: readonly number[], digits?: number): string;
export function figure(name: string, values: readonly number[], goal?: number | `>=${number}`): void;
