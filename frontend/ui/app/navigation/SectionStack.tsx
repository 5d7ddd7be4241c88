// One section of the signed-in area: the header bar of its detail screens and the read check.
import { Outlet } from "react-router";
import { usePermission, type PermissionKey } from "../../../data";
import { ArrowLeft, EmptyState, IconButton, Screen, singleLine, textStyle } from "../../kit";
import { useTheme } from "../../theme";
import { goBackOr, useSegments } from "../routing";
import { sectionPath } from "../routing/appPaths";
import { screenFrame, type Section } from "./sections";

/** What a screen shows to a user without the right to read it. */
export function NoAccessState() {
  return <EmptyState title="Kein Zugriff" description="Dir fehlt die Berechtigung, diesen Bereich zu sehen." />;
}

function Gate({ permission }: { permission: PermissionKey }) {
  return usePermission(permission) ? <Outlet /> : <NoAccessState />;
}

function StackHeader({ title, section }: { title: string; section: Section }) {
  const { colors, type, space } = useTheme();
  return (
    <div
      style={{
        display: "flex",
        alignItems: "center",
        gap: space.sm,
        minHeight: 48,
        paddingLeft: space.sm,
        paddingRight: space.lg,
        background: colors.bg,
        color: colors.fg,
        flexShrink: 0,
      }}
    >
      <IconButton icon={ArrowLeft} variant="ghost" size={32} accessibilityLabel="Zurück" onPress={() => goBackOr(sectionPath(section))} />
      <span role="heading" aria-level={1} style={{ ...textStyle(type.emphasis), ...singleLine, color: colors.fg }}>
        {title}
      </span>
    </div>
  );
}

export function SectionStack({ section }: { section: Section }) {
  const segments = useSegments();
  const frame = screenFrame(section, segments);
  return (
    <Screen>
      {frame.header && frame.title && <StackHeader title={frame.title} section={section} />}
      <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>
        {frame.permission ? <Gate permission={frame.permission} /> : <Outlet />}
      </div>
    </Screen>
  );
}

