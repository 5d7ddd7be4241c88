// The back button of the screens with a header bar; its code, the icons' with it, loads with those
// screens rather than with the sign-in screen, which has no header bar.
import { ArrowLeft, IconButton } from "../../ui/kit";
import { goBackOr } from "../../ui/app/routing";
import { AppPath } from "../../ui/app/routing/appPaths";

export default function AuthBackButton() {
  return <IconButton icon={ArrowLeft} variant="ghost" size={32} accessibilityLabel="Zurück" onPress={() => goBackOr(AppPath.login)} />;
}
