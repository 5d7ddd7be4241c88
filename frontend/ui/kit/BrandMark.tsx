import { useId } from "react";

/** The product's logo; the same in both schemes. Each instance has its own gradient id. */
export function BrandMark({ size = 28 }: { size?: number }) {
  // The id must be unique per instance: a second mark that reused it would paint with the first
  // one's gradient, and lose it when the first one unmounts.
  const gradientId = `rivoBrand-${useId().replace(/[^A-Za-z0-9_-]/g, "")}`;
  return (
    <svg width={size} height={size} viewBox="0 0 100 100" role="img" aria-label="RIVO" style={{ flexShrink: 0, display: "block" }}>
      <defs>
        <linearGradient id={gradientId} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#3B82F6" />
          <stop offset="1" stopColor="#1D4ED8" />
        </linearGradient>
      </defs>
      <rect x="0" y="0" width="100" height="100" rx="22.5" ry="22.5" fill={`url(#${gradientId})`} />
      <path d="M 68.02 33.77 A 24.25 24.25 0 1 0 68.02 66.23" stroke="#FFFFFF" strokeWidth={11.5} strokeLinecap="round" fill="none" />
      <circle cx="73.77" cy="50" r="3.57" fill="#FFFFFF" />
    </svg>
  );
}
