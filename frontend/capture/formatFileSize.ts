// File sizes in short German text: bytes, whole kilobytes, megabytes with at most one decimal.
const KB = 1024;
const MB = 1024 * 1024;

function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

/** Nothing for an absent size; "1023 B", "1 KB", "1,5 MB", "1.024 MB". */
export function formatFileSize(bytes: number | null | undefined): string | undefined {
  if (bytes === null || bytes === undefined || !Number.isFinite(bytes)) return undefined;
  if (bytes < KB) return `${bytes} B`;
  if (bytes < MB) return `${Math.round(bytes / KB)} KB`;
  const tenths = Math.round((bytes / MB) * 10);
  const whole = groupThousands(String(Math.floor(tenths / 10)));
  const decimal = tenths % 10;
  return decimal === 0 ? `${whole} MB` : `${whole},${decimal} MB`;
}
