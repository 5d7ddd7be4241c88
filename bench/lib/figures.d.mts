export function loadAverage(): string[];
export function printLoad(): void;
export function figure(name: string, value: number, goal?: number | `>=${number}`): void;
