// One notification: icon tile, title and body, relative time and the unread dot.
import { bareButton, spokenName, textStyle, usePressState } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { formatRelativeTime, notificationIcon } from "./presentation";
import type { AppNotification } from "./types";

export interface NotificationRowProps {
  notification: AppNotification;
  isFirst: boolean;
  isLast: boolean;
  now: Date;
  onPress: () => void;
}

export function NotificationRow({ notification, isFirst, isLast, now, onPress }: NotificationRowProps) {
  const { colors, radius, space, type } = useTheme();
  const { hovered, pressed, handlers } = usePressState();
  const unread = notification.read_at === null;
  const Icon = notificationIcon(notification.entity_type);
  const time = formatRelativeTime(notification.created_at, now);
  const background = hovered || pressed ? colors.bgSunken : unread ? `${colors.accent}0A` : colors.bgElevated;
  return (
    <button
      type="button"
      className="rivo-focusable"
      // What the row shows, and what its dot means.
      aria-label={spokenName(notification.title, notification.body, time, unread && "ungelesen")}
      onClick={onPress}
      {...handlers}
      style={{
        ...bareButton,
        display: "flex",
        alignItems: "flex-start",
        gap: space.md,
        width: "100%",
        boxSizing: "border-box",
        padding: `${space.md}px ${space.lg}px`,
        background,
        borderBottom: isLast ? "none" : `1px solid ${colors.border}`,
        borderTopLeftRadius: isFirst ? radius.md : 0,
        borderTopRightRadius: isFirst ? radius.md : 0,
        borderBottomLeftRadius: isLast ? radius.md : 0,
        borderBottomRightRadius: isLast ? radius.md : 0,
        textAlign: "left",
      }}
    >
      <span
        aria-hidden
        style={{
          width: 32,
          height: 32,
          flexShrink: 0,
          display: "flex",
          alignItems: "center",
          justifyContent: "center",
          border: `1px solid ${colors.border}`,
          borderRadius: radius.sm,
          background: colors.bgElevated,
        }}
      >
        <Icon size={16} color={unread ? colors.accent : colors.fgMuted} />
      </span>
      <span style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
        <span style={{ ...textStyle(unread ? type.label : type.body), color: colors.fg, overflowWrap: "anywhere" }}>
          {notification.title}
        </span>{" "}
        {notification.body && (
          <span
            style={{
              ...textStyle(type.caption),
              color: colors.fgMuted,
              display: "-webkit-box",
              WebkitLineClamp: 2,
              WebkitBoxOrient: "vertical",
              overflow: "hidden",
              overflowWrap: "anywhere",
            }}
          >
            {notification.body}
          </span>
        )}
      </span>{" "}
      <span style={{ display: "flex", alignItems: "center", gap: space.sm, flexShrink: 0 }}>
        <span style={{ ...textStyle(type.caption), color: colors.fgSubtle, whiteSpace: "nowrap" }}>{time}</span>
        {unread && (
          <span
            data-testid="unread-dot"
            aria-hidden
            style={{ width: 8, height: 8, borderRadius: radius.pill, background: colors.accent, flexShrink: 0 }}
          />
        )}
      </span>
    </button>
  );
}
