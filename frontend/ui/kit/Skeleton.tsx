import { useState } from "react";
import { useTheme } from "../theme/useTheme";
import "./kit.css";

export interface SkeletonProps {
  width?: number | string;
  height?: number | string;
  borderRadius?: number;
}

function prefersReducedMotion(): boolean {
  return typeof window !== "undefined" && typeof window.matchMedia === "function"
    ? window.matchMedia("(prefers-reduced-motion: reduce)").matches
    : false;
}

/** A pulsing placeholder block: 0.5 → 1 → 0.4 in steps of the slow duration, still at 0.7 with reduced motion. */
export function Skeleton({ width = "100%", height = 16, borderRadius }: SkeletonProps) {
  const { colors, radius, motion } = useTheme();
  // Read once, when the block is first shown.
  const [reduced] = useState(prefersReducedMotion);
  return (
    <div
      aria-hidden="true"
      data-testid="skeleton"
      style={{
        width,
        height,
        borderRadius: borderRadius ?? radius.sm,
        background: colors.bgSunken,
        opacity: reduced ? 0.7 : 0.5,
        // 0.5 → 1 once, then 1 → 0.4 → 1 … in steps of the slow duration.
        animation: reduced
          ? "none"
          : `rivo-pulse-in ${motion.slow}ms linear, rivo-pulse ${motion.slow}ms linear ${motion.slow}ms infinite alternate`,
      }}
    />
  );
}
