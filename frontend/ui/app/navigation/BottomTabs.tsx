// The tab bar of narrow windows.
import { bareButton, font, spokenName } from "../../kit";
import { useTextShades, useTheme } from "../../theme";
import type { SidebarItem } from "./tabsModel";

const TAB_ICON_SIZE = 24;

export function BottomTabs({
  items,
  segments,
  onSelect,
}: {
  items: SidebarItem[];
  segments: readonly string[];
  onSelect: (href: string) => void;
}) {
  const { colors, radius } = useTheme();
  const { accentText } = useTextShades();
  return (
    // A navigation landmark holding the tab list, so the bar is found among the page's landmarks.
    <nav
      aria-label="Navigation"
      style={{
        flexShrink: 0,
        background: colors.bgElevated,
        borderTop: `1px solid ${colors.border}`,
        paddingBottom: "env(safe-area-inset-bottom, 0px)",
      }}
    >
      <div role="tablist" aria-label="Navigation" style={{ display: "flex" }}>
        {items.map((item) => {
          const active = segments.includes(item.key);
          const tint = active ? colors.accent : colors.fgMuted;
          // The label is text: the accent's text shade, which reads 4.5 : 1 on the dark bar too.
          const labelColor = active ? accentText : colors.fgMuted;
          const Icon = item.icon;
          return (
            <button
              key={item.key}
              type="button"
              role="tab"
              aria-selected={active}
              aria-label={spokenName(item.label, item.badge !== undefined && `${item.badge} ungelesen`)}
              className="rivo-focusable"
              onClick={() => onSelect(item.href)}
              style={{
                ...bareButton,
                flex: 1,
                display: "flex",
                flexDirection: "column",
                alignItems: "center",
                gap: 2,
                paddingTop: 6,
                paddingBottom: 6,
                position: "relative",
                cursor: "pointer",
              }}
            >
              <Icon size={TAB_ICON_SIZE - 2} color={tint} aria-hidden="true" />
              <span style={{ ...font("500", 12), color: labelColor }}>{item.label}</span>{" "}
              {item.badge !== undefined && (
                <span
                  data-testid="tab-badge"
                  style={{
                    position: "absolute",
                    top: 2,
                    left: "calc(50% + 6px)",
                    background: colors.danger,
                    color: "#FFFFFF",
                    borderRadius: radius.pill,
                    minWidth: 16,
                    padding: "0 4px",
                    boxSizing: "border-box",
                    ...font("500", 10),
                    lineHeight: "16px",
                  }}
                >
                  {item.badge}
                </span>
              )}
            </button>
          );
        })}
      </div>
    </nav>
  );
}
