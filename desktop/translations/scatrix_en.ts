<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Form2</name>
    <message>
        <source> 平面投影図 </source>
        <translation> Plan view </translation>
    </message>
    <message>
        <source> 側面投影図 </source>
        <translation> Side view </translation>
    </message>
    <message>
        <source> 入射一次線 </source>
        <translation> Primary </translation>
    </message>
    <message>
        <source> 非干渉性散乱 </source>
        <translation> Incoherent </translation>
    </message>
    <message>
        <source> 干渉性散乱 </source>
        <translation> Coherent </translation>
    </message>
    <message>
        <source>ファントムの塗りつぶし</source>
        <translation>Fill the phantom</translation>
    </message>
    <message>
        <source>照 射 条 件</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>ターゲット角度 = 12°</source>
        <translation>Target angle = 12°</translation>
    </message>
    <message>
        <source>焦点-被射体間距離 FSD = 80cm</source>
        <translation>Focus-phantom FSD = 80cm</translation>
    </message>
    <message>
        <source>照射野サイズ 25×25cm at FSD</source>
        <translation>Field 25×25cm at FSD</translation>
    </message>
    <message>
        <source>被照射体 30×30×？cm</source>
        <translation>Phantom 30×30×?cm</translation>
    </message>
    <message>
        <source>Ｘ線管電圧</source>
        <translation>Tube voltage</translation>
    </message>
    <message>
        <source>kV</source>
        <translation>kV</translation>
    </message>
    <message>
        <source>固有ろ過</source>
        <translation>Inherent</translation>
    </message>
    <message>
        <source>mmAL</source>
        <translation>mmAl</translation>
    </message>
    <message>
        <source>ALフィルタ</source>
        <translation>Al filter</translation>
    </message>
    <message>
        <source>銅フィルタ</source>
        <translation>Cu filter</translation>
    </message>
    <message>
        <source>mmCu</source>
        <translation>mmCu</translation>
    </message>
    <message>
        <source>被照射体厚</source>
        <translation>Thickness</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>被照射体内での相互作用回数</source>
        <translation>Interaction counts</translation>
    </message>
    <message>
        <source>光電効果</source>
        <translation>Photoelectric</translation>
    </message>
    <message>
        <source>回</source>
        <translation> </translation>
    </message>
    <message>
        <source>干渉性散乱</source>
        <translation>Coherent</translation>
    </message>
    <message>
        <source>１回の</source>
        <translation>Photons</translation>
    </message>
    <message>
        <source>入射光子数</source>
        <translation>per run</translation>
    </message>
    <message>
        <source>個</source>
        <translation> </translation>
    </message>
    <message>
        <source>非干渉性散乱</source>
        <translation>Incoherent</translation>
    </message>
    <message>
        <source>入射光子総数</source>
        <translation>Photons in all</translation>
    </message>
    <message>
        <source>透過１次光子</source>
        <translation>Primaries out</translation>
    </message>
    <message>
        <source> 入射Ｘ線スペクトル </source>
        <translation> Incident X-ray spectrum </translation>
    </message>
    <message>
        <source>keV</source>
        <translation>keV</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source> Speed Change </source>
        <translation> Speed change </translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source> ファントム塗りつぶし </source>
        <translation> Phantom fill </translation>
    </message>
    <message>
        <source>図を保存</source>
        <translation>Save pictures</translation>
    </message>
    <message>
        <source>結果を保存</source>
        <translation>Save results</translation>
    </message>
    <message>
        <source>この設定のリンク</source>
        <translation>Link to this set-up</translation>
    </message>
</context>
</TS>
