import { useTextShades } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { HitSlop } from "./HitSlop";
import { ArrowRight } from "./icons";
import { bareButton, font, textStyle } from "./style";

export interface SectionHeaderProps {
  title: string;
  count?: number;
  actionLabel?: string;
  onAction?: () => void;
}

export function SectionHeader({ title, count, actionLabel, onAction }: SectionHeaderProps) {
  const { colors, radius, space, type } = useTheme();
  const { accentText } = useTextShades();
  return (
    <div style={{ display: "flex", alignItems: "center", justifyContent: "space-between", minHeight: 24 }}>
      <div style={{ display: "flex", alignItems: "center", gap: 8, minWidth: 0 }}>
        <h2 role="heading" aria-level={2} style={{ margin: 0, ...font("500", 14), lineHeight: "20px", color: colors.fg }}>
          {title}
        </h2>
        {count !== undefined && (
          <span
            data-testid="section-count"
            style={{
              background: colors.bgSunken,
              borderRadius: radius.pill,
              paddingLeft: space.sm,
              paddingRight: space.sm,
              minWidth: 22,
              boxSizing: "border-box",
              textAlign: "center",
              ...font("500", 12),
              lineHeight: "18px",
              color: colors.fgMuted,
            }}
          >
            {count}
          </span>
        )}
      </div>
      {actionLabel && onAction && (
        <a
          role="link"
          href="#"
          className="rivo-focusable"
          onClick={(e) => {
            e.preventDefault();
            onAction();
          }}
          style={{ ...bareButton, display: "flex", alignItems: "center", gap: 4, textDecoration: "none", color: accentText }}
        >
          <HitSlop vertical={8} horizontal={8} />
          <span style={textStyle(type.label)}>{actionLabel}</span>
          <ArrowRight size={14} color={accentText} aria-hidden="true" />
        </a>
      )}
    </div>
  );
}
