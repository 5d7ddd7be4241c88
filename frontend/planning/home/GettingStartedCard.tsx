// The first steps of a workspace without leads: four tiles, each leading to its screen.
import { useAppRouter } from "../../ui/app/routing";
import { ArrowRight, bareButton, Card, textStyle, usePressState, spokenName } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { GETTING_STARTED_STEPS, type GettingStartedStep } from "./vocabulary";

export function GettingStartedCard() {
  const { colors, space, type } = useTheme();
  return (
    <Card>
      <div style={{ display: "flex", flexDirection: "column", gap: space.md }}>
        <div style={{ display: "flex", flexDirection: "column", gap: 2 }}>
          <h2 style={{ margin: 0, ...textStyle(type.emphasis), color: colors.fg }}>Willkommen bei RIVO – so legst du los</h2>
          <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>
            Dein Arbeitsbereich ist noch leer. Diese Schritte bringen dich am schnellsten ans Ziel.
          </span>
        </div>
        <div style={{ display: "flex", flexWrap: "wrap", gap: space.md }}>
          {GETTING_STARTED_STEPS.map((step) => (
            <StepTile key={step.title} step={step} />
          ))}
        </div>
      </div>
    </Card>
  );
}

function StepTile({ step }: { step: GettingStartedStep }) {
  const { colors, radius, space, type } = useTheme();
  const router = useAppRouter();
  const { hovered, pressed, handlers } = usePressState();
  const Icon = step.icon;
  return (
    <button
      type="button"
      className="rivo-focusable"
      aria-label={spokenName(step.title, step.description)}
      onClick={() => router.push(step.route)}
      {...handlers}
      style={{
        ...bareButton,
        flex: "1 1 220px",
        minWidth: 220,
        display: "flex",
        alignItems: "center",
        gap: space.md,
        padding: space.md,
        borderRadius: radius.md,
        border: `1px solid ${hovered ? colors.fgMuted : colors.border}`,
        background: pressed ? colors.bgSunken : colors.bg,
        textAlign: "left",
      }}
    >
      <span
        style={{
          width: 32,
          height: 32,
          flexShrink: 0,
          borderRadius: radius.sm,
          background: `${colors.accent}1F`,
          display: "flex",
          alignItems: "center",
          justifyContent: "center",
        }}
      >
        <Icon size={16} color={colors.accent} aria-hidden="true" />
      </span>
      <span style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
        <span style={{ ...textStyle(type.label), color: colors.fg }}>{step.title}</span>{" "}
        <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{step.description}</span>
      </span>
      <ArrowRight size={16} color={colors.fgMuted} aria-hidden="true" style={{ flexShrink: 0 }} />
    </button>
  );
}
