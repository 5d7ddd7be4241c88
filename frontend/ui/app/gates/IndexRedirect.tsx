import { useAuthSession } from "../../../data";
import { LoadingScreen } from "../LoadingScreen";
import { Redirect } from "../routing";
import { AppPath } from "../routing/appPaths";

export function IndexRedirect() {
  const { session, isLoading } = useAuthSession();
  if (isLoading) return <LoadingScreen />;
  return <Redirect href={session ? AppPath.home : AppPath.login} />;
}
