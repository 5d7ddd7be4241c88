// One conversation of the list: unread dot, subject, time of the latest mail, chevron.
import { bareButton, ChevronRight, singleLine, spokenName, textStyle, usePressState } from "../../../ui/kit";
import { useTheme } from "../../../ui/theme";
import { useBreakpoint } from "../../../ui/theme/breakpoint";
import type { EmailThread } from "../types";
import { subjectLabel, threadTime } from "./conversationText";

export interface ConversationRowProps {
  thread: EmailThread;
  isLast: boolean;
  now: Date;
  onPress: () => void;
}

export function ConversationRow({ thread, isLast, now, onPress }: ConversationRowProps) {
  const { colors, radius, space, type } = useTheme();
  const { isDesktop } = useBreakpoint();
  const { hovered, pressed, handlers } = usePressState();
  const unread = thread.is_read === false;
  const subject = subjectLabel(thread.subject);
  const time = threadTime(thread.last_message_at, now);
  return (
    <a
      href="#"
      role="link"
      className="rivo-focusable"
      // What the row shows, and what its dot means.
      aria-label={spokenName(subject, time, unread && "ungelesen")}
      data-thread={thread.id}
      data-unread={unread || undefined}
      onClick={(event) => {
        event.preventDefault();
        onPress();
      }}
      {...handlers}
      style={{
        ...bareButton,
        display: "flex",
        alignItems: "center",
        gap: space.md,
        minHeight: isDesktop ? 44 : 56,
        padding: `0 ${space.lg}px`,
        textDecoration: "none",
        background: hovered || pressed ? colors.bgSunken : "transparent",
        borderBottom: isLast ? "none" : `1px solid ${colors.border}`,
      }}
    >
      <span aria-hidden style={{ width: 8, height: 8, flexShrink: 0, borderRadius: radius.pill, background: unread ? colors.accent : "transparent" }} />
      <span
        style={{
          ...textStyle(unread ? type.label : type.body),
          ...singleLine,
          flex: 1,
          color: unread ? colors.fg : colors.fgMuted,
        }}
      >
        {subject}
      </span>{" "}
      {time && <span style={{ ...textStyle(type.caption), color: colors.fgMuted, whiteSpace: "nowrap", flexShrink: 0 }}>{time}</span>}
      <ChevronRight size={16} color={colors.fgMuted} aria-hidden style={{ flexShrink: 0 }} />
    </a>
  );
}
