// Converters from theme tokens to CSS style objects, and base styles shared by the components.
import type { CSSProperties } from "react";
import { fontFamily, type ShadowToken, type TextStyle } from "../theme/tokens";

export function textStyle(style: TextStyle): CSSProperties {
  return {
    fontSize: style.fontSize,
    fontWeight: Number(style.fontWeight),
    lineHeight: `${style.lineHeight}px`,
    fontFamily: family(style.fontFamily),
  };
}

export function family(name: string): string {
  return `"${name}", system-ui, sans-serif`;
}

export function font(weight: "400" | "500" | "600", fontSize: number): CSSProperties {
  const name = weight === "600" ? fontFamily.semibold : weight === "500" ? fontFamily.medium : fontFamily.regular;
  return { fontSize, fontWeight: Number(weight), fontFamily: family(name) };
}

export function boxShadow(token: ShadowToken): string {
  const { width, height } = token.shadowOffset;
  return `${width}px ${height}px ${token.shadowRadius}px rgba(0,0,0,${token.shadowOpacity})`;
}

/** A native button stripped of the browser's own look. */
export const bareButton: CSSProperties = {
  appearance: "none",
  border: "none",
  background: "transparent",
  margin: 0,
  padding: 0,
  font: "inherit",
  color: "inherit",
  textAlign: "inherit",
  cursor: "pointer",
  position: "relative",
  boxSizing: "border-box",
};

export const singleLine: CSSProperties = {
  whiteSpace: "nowrap",
  overflow: "hidden",
  textOverflow: "ellipsis",
  minWidth: 0,
};

export const row: CSSProperties = { display: "flex", flexDirection: "row", alignItems: "center" };
export const column: CSSProperties = { display: "flex", flexDirection: "column" };
