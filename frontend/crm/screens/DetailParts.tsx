// Pieces the company and contact details share: the loading and failure states, the title row
// with "Bearbeiten", and a section with its count.
import type { ReactNode } from "react";
import { Button, ErrorState, SectionHeader, Spinner, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { usePagePadding } from "../../ui/theme/breakpoint";

export function DetailLoading({ label }: { label: string }) {
  const { colors } = useTheme();
  return (
    <div style={{ flex: 1, display: "flex", alignItems: "center", justifyContent: "center" }}>
      <Spinner color={colors.accent} label={label} />
    </div>
  );
}

export interface DetailFailedProps {
  description: string;
  error: unknown;
  onRetry: () => void;
  /** The record's own read: what it says when there is no such record for this user. */
  missing?: { title: string; description: string };
}

export function DetailFailed({ description, error, onRetry, missing }: DetailFailedProps) {
  return <ErrorState description={description} error={error} onRetry={onRetry} missing={missing} />;
}

/** The record's name as the page's heading; "Bearbeiten" beside it only for a user who may edit. */
export function DetailTitle({ title, onEdit }: { title: string; onEdit?: () => void }) {
  const { colors, space, type } = useTheme();
  return (
    <div style={{ display: "flex", alignItems: "flex-start", justifyContent: "space-between", gap: space.md }}>
      <h1 style={{ margin: 0, flex: 1, minWidth: 0, overflowWrap: "anywhere", ...textStyle(type.title), color: colors.fg }}>{title}</h1>
      {onEdit && <Button size="sm" variant="secondary" label="Bearbeiten" onPress={onEdit} />}
    </div>
  );
}

/** A titled section; the number follows the title once it is known. */
export function DetailSection({ title, count, children }: { title: string; count?: number; children: ReactNode }) {
  const { space } = useTheme();
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title={count === undefined ? title : `${title} (${count})`} />
      {children}
    </section>
  );
}

export function SectionSpinner() {
  const { colors, space } = useTheme();
  return (
    <div style={{ display: "flex", justifyContent: "center", padding: space.md }}>
      <Spinner color={colors.accent} />
    </div>
  );
}

/** The page frame of a detail screen: scrolling, not wider than reads well, at the page's edge as every other screen. */
export function DetailPage({ children }: { children: ReactNode }) {
  const { space } = useTheme();
  const padding = usePagePadding();
  return (
    <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
      <div style={{ maxWidth: 880, boxSizing: "border-box", padding, display: "flex", flexDirection: "column", gap: space.lg }}>{children}</div>
    </div>
  );
}
